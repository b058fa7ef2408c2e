/*
 * Carries the setup dialog's values out of the settings into box texts and back again. Confirm
 * tests what it can refuse, then fills the settings, saves them and sets the launch switch,
 * returning at the first failure. The forwarding and listener checks work on a copy of the
 * settings, filled by the same private methods that Confirm uses, so a check and a later save read
 * the boxes alike.
 */
#include "core/dialogs/SetupEntries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "core/net/Ipv4Address.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/TrustedRelayList.h"
#include "core/text/LanguageChoice.h"

namespace {

// Nothing when the text holds anything but blanks and digits, or a number beyond 32 bits.
std::optional<int32_t> NumberBoxValue(std::string_view text) {
    // The limit is tested after each digit, so the value is at most 2147483647 before the next
    // multiplication and 64 bits hold the product however long the text is. "1 4" gives 14; an
    // empty text, or one of blanks alone, gives 0.
    int64_t value = 0;
    for (const char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

void TakeNumber(std::string_view text, int32_t& setting) {
    if (const std::optional<int32_t> value = NumberBoxValue(text)) setting = *value;
}

// True for an empty text, which NumberBoxValue then reads as 0. A blank fails here, though
// NumberBoxValue would skip it.
bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The port box shows the transport's usual port for a stored 0.
std::string ShownForwardPort(const SettingsStore& settings) {
    if (settings.forwardPort != 0) return std::to_string(settings.forwardPort);
    // A stored transport word that is not recognised still needs a number in the box, so UDP's
    // usual port stands in.
    const ForwardTransport transport =
        TransportNamed(settings.forwardTransport).value_or(ForwardTransport::Udp);
    return std::to_string(DefaultForwardPort(transport));
}

// A box that holds no number keeps the old port, which Load and Confirm let only be a port.
bool IsPortAccepted(std::string_view text) {
    // "99999" is a number but no port, so it is refused; "12x" is no number, so it passes here and
    // TakeNumber later leaves the old port in place.
    const std::optional<int32_t> value = NumberBoxValue(text);
    return !value || SettingsStore::IsPort(*value);
}

// As for a port: a box that holds no number keeps the old value, itself one that can be kept.
bool IsAccepted(std::string_view text, bool (*rule)(int64_t)) {
    const std::optional<int32_t> value = NumberBoxValue(text);
    return !value || rule(*value);
}

// While relaying is off the address passes unread, so a half-typed one does not block the other
// settings.
bool IsRelayAddressAccepted(bool relay, const std::string& address) {
    return !relay || ParseIpv4(address).has_value();
}

}  // namespace

// The initializers must keep the order in which the struct declares its fields, as C++ requires of
// designated ones.
SetupEntries SetupEntries::FromSettings(const SettingsStore& settings, bool launchOnStartup) {
    return {.port = std::to_string(settings.port),
            .maxMessages = std::to_string(settings.maxMessages),
            .relay = settings.relay != 0,
            .relayIP = settings.relayIP,
            .relayPort = std::to_string(settings.relayPort),
            .trustedRelays = settings.trustedRelays,
            .launchOnStartup = launchOnStartup,
            .forward = settings.forward != 0,
            .forwardHost = settings.forwardHost,
            .forwardPort = ShownForwardPort(settings),
            .forwardTransport = settings.forwardTransport,
            .forwardFormat = settings.forwardFormat,
            .forwardCaFile = settings.forwardCaFile,
            .forwardCertFile = settings.forwardCertFile,
            .forwardKeyFile = settings.forwardKeyFile,
            .tcpPort = std::to_string(settings.tcpPort),
            .tlsPort = std::to_string(settings.tlsPort),
            .tlsCertFile = settings.tlsCertFile,
            .tlsKeyFile = settings.tlsKeyFile,
            .tlsCaFile = settings.tlsCaFile,
            .maxConnections = std::to_string(settings.maxConnections),
            // In its own spelling, whatever case the file wrote it in.
            .language = std::string(
                LanguageChoice::NameOf(LanguageChoice::SettingNamed(settings.language))),
            .rules = settings.rules,
            .history = settings.history != 0,
            .historyDays = std::to_string(settings.historyDays),
            .historyMB = std::to_string(settings.historyMB)};
}

// A stored port of 0 is shown as the transport's usual number, so confirming the untouched box
// stores that number; only a box read as 0 stores 0 again.
void SetupEntries::TakeForwarding(SettingsStore& settings) const {
    settings.forward = forward ? 1 : 0;
    settings.forwardHost = forwardHost;
    TakeNumber(forwardPort, settings.forwardPort);
    settings.forwardTransport = forwardTransport;
    settings.forwardFormat = forwardFormat;
    settings.forwardCaFile = forwardCaFile;
    settings.forwardCertFile = forwardCertFile;
    settings.forwardKeyFile = forwardKeyFile;
}

void SetupEntries::TakeStreams(SettingsStore& settings) const {
    TakeNumber(tcpPort, settings.tcpPort);
    TakeNumber(tlsPort, settings.tlsPort);
    settings.tlsCertFile = tlsCertFile;
    settings.tlsKeyFile = tlsKeyFile;
    settings.tlsCaFile = tlsCaFile;
    TakeNumber(maxConnections, settings.maxConnections);
}

ForwardSettingsCheck SetupEntries::CheckForwarding(const SettingsStore& settings) const {
    // This has to precede the copy: TakeNumber would skip a text like "12x", and the check would
    // then judge the old port instead of what the box shows. With forwarding off the box is not
    // tested here.
    if (forward && !IsDigits(forwardPort)) {
        return {.problem = ForwardProblem{.valueName = "ForwardPort",
                                          .value = forwardPort,
                                          .kind = ForwardProblemKind::NotAPort}};
    }
    // The entries go into a copy, so the caller's settings stay as they are whatever the check
    // finds.
    SettingsStore taken = settings;
    TakeForwarding(taken);
    return CheckForwardSettings(taken);
}

StreamListenCheck SetupEntries::CheckStreams(const SettingsStore& settings) const {
    // The order decides which box is named when both are wrong: TcpPort comes first.
    const std::array<std::pair<std::string_view, const std::string*>, 2> ports{
        {{"TcpPort", &tcpPort}, {"TlsPort", &tlsPort}}};
    for (const auto& [valueName, text] : ports) {
        if (!IsDigits(*text)) {
            return {.problem = StreamListenProblem{std::string(valueName), *text,
                                                   StreamListenProblemKind::NotAPort}};
        }
    }
    SettingsStore taken = settings;
    TakeStreams(taken);
    return CheckStreamListenSettings(taken);
}

SetupEntries::Result SetupEntries::Confirm(SettingsStore& settings) const {
    // All tests that can refuse an entry stand before the first assignment to the settings; a new
    // one belongs here too, or a refusal would leave them half changed.
    if (!IsPortAccepted(port)) return {Result::Kind::SyslogPortOutOfRange};
    if (!IsRelayAddressAccepted(relay, relayIP)) return {Result::Kind::MalformedRelayAddress};
    if (!IsPortAccepted(relayPort)) return {Result::Kind::RelayPortOutOfRange};
    // Parsed even while relaying is off, since the formatted list is stored below in either case.
    const TrustedRelayParseResult relays = TrustedRelayList::Parse(trustedRelays);
    if (!relays.list) return {Result::Kind::MalformedTrustedRelay, relays.malformed};
    if (!IsAccepted(historyDays, &SettingsValues::IsHistoryDays)) {
        return {Result::Kind::HistoryDaysOutOfRange};
    }
    if (!IsAccepted(historyMB, &SettingsValues::IsHistoryMB)) {
        return {Result::Kind::HistoryMBOutOfRange};
    }
    if (!IsAccepted(maxConnections, &SettingsValues::IsMaxConnections)) {
        return {Result::Kind::MaxConnectionsOutOfRange};
    }
    // From here on the settings in memory change, and a failed save does not put the old values
    // back.
    TakeNumber(port, settings.port);
    TakeNumber(maxMessages, settings.maxMessages);
    settings.relay = relay ? 1 : 0;
    TakeNumber(relayPort, settings.relayPort);
    settings.relayIP = relayIP;
    settings.trustedRelays = relays.list->Format();
    TakeForwarding(settings);
    TakeStreams(settings);
    settings.language = language;
    settings.rules = rules;
    settings.history = history ? 1 : 0;
    TakeNumber(historyDays, settings.historyDays);
    // TakeNumber fills an int32_t, so the megabytes pass through a local one that starts with the
    // old value; a box without a number then writes that same value back.
    int32_t megabytes = static_cast<int32_t>(settings.historyMB);
    TakeNumber(historyMB, megabytes);
    settings.historyMB = static_cast<uint32_t>(megabytes);
    if (!settings.Save()) return {Result::Kind::NotSaved};
    if (!settings.WriteLaunchOnStartup(launchOnStartup)) return {Result::Kind::LaunchNotSaved};
    return {Result::Kind::Saved};
}
