#include "core/net/MacAddress.h"

#include <charconv>
#include <cstdio>

std::string FormatMac(std::span<const uint8_t, 6> mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::optional<MacBytes> ParseColonMac(std::string_view text) {
    // Six pairs of hex digits and five colons.
    constexpr size_t kLength = 17;
    if (text.size() != kLength) {
        return std::nullopt;
    }
    MacBytes mac{};
    for (size_t i = 0; i < mac.size(); ++i) {
        // Pair i starts at 3 * i: pair 1 at offset 3, with its colon at offset 2.
        const char* const pair = text.data() + i * 3;
        if (i > 0 && pair[-1] != ':') {
            return std::nullopt;
        }
        // Parsing stops at the first character that is no hex digit, so "1:" ends early and is
        // refused.
        if (std::from_chars(pair, pair + 2, mac[i], 16).ptr != pair + 2) {
            return std::nullopt;
        }
    }
    return mac;
}
