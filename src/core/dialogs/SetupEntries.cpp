#include "dialogs/SetupEntries.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "settings/SettingsStore.h"
#include "settings/TrustedRelayList.h"

namespace {

// Nothing when the text holds anything but blanks and digits, or a number beyond 32 bits,
// which the box's five characters cannot reach.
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

std::optional<std::string> SetupEntries::Confirm(SettingsStore& settings) const {
    const TrustedRelayParseResult relays = TrustedRelayList::Parse(trustedRelays);
    if (!relays.list) return relays.malformed;
    TakeNumber(port, settings.port);
    TakeNumber(maxMessages, settings.maxMessages);
    settings.relay = relay ? 1 : 0;
    TakeNumber(relayPort, settings.relayPort);
    settings.relayIP = relayIP;
    settings.trustedRelays = relays.list->Format();
    settings.Save();
    settings.WriteLaunchOnStartup(launchOnStartup);
    return std::nullopt;
}
