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
