#pragma once

#include <string>

#include "core/net/Ipv4Address.h"
#include "core/net/Ipv6Address.h"

// Dotted IPv4 or IPv6 in its RFC 5952 form: the only ways a monitor names a router.
inline bool IsCanonicalAddress(const std::string& text) {
    if (const auto v4 = ParseIpv4(text)) return FormatIpv4(*v4) == text;
    const auto v6 = ParseIpv6(text);
    return v6 && FormatIpv6(*v6) == text;
}
