#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One registry value as stored: its type number and its data bytes. A string's data holds its
// terminating NUL, as the registry keeps it.
struct RegValue {
    static constexpr uint32_t kString = 1;  // REG_SZ
    static constexpr uint32_t kBinary = 3;  // REG_BINARY
    static constexpr uint32_t kDword = 4;   // REG_DWORD, little-endian

    uint32_t type = kBinary;
    std::string data;

    static RegValue Dword(uint32_t value);
    static RegValue String(std::string_view text);

    bool operator==(const RegValue&) const = default;
};
