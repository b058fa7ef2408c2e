#include "syslog/RelayPrefix.h"

#include <cstdint>

namespace {

constexpr size_t kNone = std::string_view::npos;
// Longest address or port text a prefix may carry.
constexpr size_t kMaxFieldLength = 51;

// Leading blanks, an optional sign, then decimal digits up to the first other character; no
// digits give 0. Saturates instead of overflowing.
int32_t LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) {
            value = INT32_MAX;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

bool HasRelayMarker(std::string_view datagram) {
    return datagram.starts_with("[RI");
}

RelayPrefix ParseRelayPrefix(std::string_view datagram) {
    RelayPrefix prefix;
    const size_t close = datagram.find(']');
    if (close == kNone) return prefix;
    prefix.length = close + 1;

    const std::string_view inside = datagram.substr(0, close);
    const size_t firstEquals = inside.find('=');
    if (firstEquals == kNone) return prefix;
    const size_t space = inside.find(' ', firstEquals + 1);
    if (space == kNone) return prefix;
    const size_t secondEquals = inside.find('=', firstEquals + 1);
    if (secondEquals == kNone || secondEquals < space) return prefix;

    const std::string_view address = inside.substr(firstEquals + 1, space - firstEquals - 1);
    const std::string_view port = inside.substr(secondEquals + 1);
    if (address.empty() || address.size() > kMaxFieldLength || port.size() > kMaxFieldLength) {
        return prefix;
    }
    prefix.wellFormed = true;
    prefix.address = std::string(address);
    prefix.port = LeadingNumber(port);
    return prefix;
}

std::string FormatRelayPrefix(std::string_view address, int32_t port) {
    std::string prefix;
    prefix.reserve(address.size() + 19);
    prefix.append("[RIP=").append(address).append(" RPORT=").append(std::to_string(port));
    prefix.push_back(']');
    return prefix;
}

std::string BuildRelayDatagram(std::string_view line, std::string_view senderAddress,
                               int32_t senderPort) {
    std::string datagram = FormatRelayPrefix(senderAddress, senderPort);
    datagram.append(line);
    return datagram;
}
