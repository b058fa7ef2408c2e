/*
 * Converts IPv4 addresses between text and four bytes held in dotted order. That order is the same
 * on every machine; only the kernel's hex form depends on byte order, and ParseKernelHexIpv4
 * settles that while reading.
 */
#include "core/net/Ipv4Address.h"

#include "core/net/TextFields.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatIpv4(const Ipv4Bytes& address) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

std::optional<Ipv4Bytes> ParseIpv4(std::string_view text) {
    Ipv4Bytes address{};
    const char* pos = text.data();
    const char* const end = text.data() + text.size();
    for (size_t part = 0; part < address.size(); ++part) {
        if (part > 0) {
            if (pos == end || *pos != '.') {
                return std::nullopt;
            }
            ++pos;
        }
        const char* const start = pos;
        while (pos != end && IsDigit(*pos)) {
            ++pos;
        }
        unsigned value = 0;
        // Refuses an empty part, and a limit of three digits keeps the value at 999 or less, so
        // the conversion cannot overflow. Leading zeros stay decimal: "010" is 10.
        if (pos == start || pos - start > 3) {
            return std::nullopt;
        }
        std::from_chars(start, pos, value);
        if (value > 255) {
            return std::nullopt;
        }
        address[part] = static_cast<uint8_t>(value);
    }
    // Anything after the fourth part is refused, such as the ".5" of "1.2.3.4.5".
    if (pos != end) {
        return std::nullopt;
    }
    return address;
}

std::optional<Ipv4Bytes> ParseKernelHexIpv4(std::string_view hex) {
    const std::optional<uint32_t> number =
        hex.size() == 8 ? ParseWholeNumber<uint32_t>(hex, 16) : std::nullopt;
    if (!number) return std::nullopt;
    const uint32_t value = *number;
    // The number is the address's memory image read in host order: on a little-endian
    // machine its lowest byte is the first dotted part.
    if constexpr (std::endian::native == std::endian::little) {
        // "0100007F" reads as 0x0100007F, whose lowest byte 0x7F comes first: 127.0.0.1.
        return Ipv4Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                         static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    } else {
        return Ipv4Bytes{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                         static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    }
}

bool IsLoopback(const Ipv4Bytes& address) {
    return address[0] == 127;
}
