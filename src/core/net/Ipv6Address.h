#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// An IPv6 address as its sixteen bytes in network order.
using Ipv6Bytes = std::array<uint8_t, 16>;

// Any text form the system's own parser reads (no brackets, port or zone).
std::optional<Ipv6Bytes> ParseIpv6(const std::string& text);

// The one text form of the address (RFC 5952): lower case, no leading zeros, the longest
// run of two or more zero groups as "::", the first of equal runs.
std::string FormatIpv6(const Ipv6Bytes& address);

// A 32-bit key for an IPv6 sender where the receive path keys senders by their IPv4 address:
// always within 240.0.0.0/4, which no IPv4 sender or relay target uses, so that the two never
// share a key.
uint32_t Ipv6SenderKey(const Ipv6Bytes& address);

// The IPv4 address (host byte order) of an IPv4-mapped IPv6 address (::ffff:a.b.c.d), as a
// dual-stack socket names an IPv4 peer.
std::optional<uint32_t> MappedIpv4(const Ipv6Bytes& address);
