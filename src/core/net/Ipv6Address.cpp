/*
 * Converts IPv6 addresses between text and bytes through the system's own functions, and derives
 * two 32-bit values from the bytes: a hashed sender key and the IPv4 address inside a mapped one.
 */
#include "core/net/Ipv6Address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <cstring>

// Pure conversions of text; on Windows they need no WSAStartup.
std::optional<Ipv6Bytes> ParseIpv6(const std::string& text) {
    in6_addr address{};
    if (inet_pton(AF_INET6, text.c_str(), &address) != 1) return std::nullopt;
    Ipv6Bytes bytes{};
    std::memcpy(bytes.data(), &address, bytes.size());
    return bytes;
}

std::string FormatIpv6(const Ipv6Bytes& address) {
    in6_addr raw{};
    std::memcpy(&raw, address.data(), address.size());
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET6, &raw, text, sizeof text) == nullptr) return "";
    return text;
}

uint32_t Ipv6SenderKey(const Ipv6Bytes& address) {
    // FNV-1a folds the sixteen bytes; the top four bits go to the reserved block.
    uint32_t hash = 2166136261u;
    // The product wraps modulo 2^32, which the unsigned type guarantees and the hash needs.
    for (uint8_t byte : address) hash = (hash ^ byte) * 16777619u;
    // Only 28 bits of the hash remain, so two IPv6 addresses can get the same key.
    return 0xF0000000u | (hash & 0x0FFFFFFFu);
}

std::optional<uint32_t> MappedIpv4(const Ipv6Bytes& address) {
    constexpr Ipv6Bytes kPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // Only the first 12 bytes are the prefix; the array's last four are filler.
    if (!std::equal(kPrefix.begin(), kPrefix.begin() + 12, address.begin())) return std::nullopt;
    return uint32_t{address[12]} << 24 | uint32_t{address[13]} << 16 | uint32_t{address[14]} << 8 |
           address[15];
}
