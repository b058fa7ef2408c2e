/*
 * Reads and writes the bracketed text that names a router in front of a relayed line. Parsing
 * leaves by early returns: the length is set as soon as a ']' is found, the router fields only
 * once both address and port hold, so a prefix that names no router still tells how many bytes it
 * takes up.
 */
#include "core/syslog/RelayPrefix.h"

#include <cstdint>
#include <optional>

#include "core/net/Ipv4Address.h"
#include "core/net/Ipv6Address.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

// A router is named only in the one text form the monitor keys it by, so that no two
// spellings of an address file under two routers.
bool IsCanonicalAddress(std::string_view text) {
    if (const std::optional<Ipv4Bytes> v4 = ParseIpv4(text)) return FormatIpv4(*v4) == text;
    const std::optional<Ipv6Bytes> v6 = ParseIpv6(std::string(text));
    return v6 && FormatIpv6(*v6) == text;
}

std::optional<int32_t> PortNumber(std::string_view text) {
    // Five digits keep the value at 99999 or below, so it cannot overflow before the range test.
    // Leading zeros pass: "00514" gives 514.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 65535) return std::nullopt;
    return value;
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
    const std::optional<int32_t> port = PortNumber(inside.substr(secondEquals + 1));
    if (!port || !IsCanonicalAddress(address)) return prefix;
    prefix.namesRouter = true;
    prefix.address = std::string(address);
    prefix.port = *port;
    return prefix;
}

std::string FormatRelayPrefix(std::string_view address, int32_t port) {
    std::string prefix;
    // The fixed parts take 13 bytes and a port up to 65535 five more, so the appends fit without
    // growing the string.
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
