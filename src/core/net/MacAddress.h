#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using MacBytes = std::array<uint8_t, 6>;

// "%02X-%02X-%02X-%02X-%02X-%02X", upper-case hex joined by dashes.
std::string FormatMac(std::span<const uint8_t, 6> mac);

// Reads the "aa:bb:cc:dd:ee:ff" form the kernel gives in /sys/class/net/<name>/address.
// Addresses of other lengths (none, or the 20 bytes of InfiniBand) give nothing.
std::optional<MacBytes> ParseColonMac(std::string_view text);
