#include "dialogs/SetupEntries.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "net/Ipv4Address.h"
#include "settings/SettingsStore.h"
#include "settings/TrustedRelayList.h"

namespace {

// Nothing when the text holds anything but blanks and digits, or a number beyond 32 bits.
std::optional<int32_t> NumberBoxValue(std::string_view text) {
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

bool IsRelayAddressAccepted(bool relay, const std::string& address) {
    return (!relay && address.empty()) || ParseIpv4(address).has_value();
}

}  // namespace

SetupEntries SetupEntries::FromSettings(const SettingsStore& settings, bool launchOnStartup) {
    return {.port = std::to_string(settings.port),
            .maxMessages = std::to_string(settings.maxMessages),
            .relay = settings.relay != 0,
            .relayIP = settings.relayIP,
            .relayPort = std::to_string(settings.relayPort),
            .trustedRelays = settings.trustedRelays,
            .launchOnStartup = launchOnStartup};
}

SetupEntries::Result SetupEntries::Confirm(SettingsStore& settings) const {
    if (!IsRelayAddressAccepted(relay, relayIP)) return {Result::Kind::MalformedRelayAddress};
    const TrustedRelayParseResult relays = TrustedRelayList::Parse(trustedRelays);
    if (!relays.list) return {Result::Kind::MalformedTrustedRelay, relays.malformed};
    TakeNumber(port, settings.port);
    TakeNumber(maxMessages, settings.maxMessages);
    settings.relay = relay ? 1 : 0;
    TakeNumber(relayPort, settings.relayPort);
    settings.relayIP = relayIP;
    settings.trustedRelays = relays.list->Format();
    if (!settings.Save()) return {Result::Kind::NotSaved};
    settings.WriteLaunchOnStartup(launchOnStartup);
    return {Result::Kind::Saved};
}
