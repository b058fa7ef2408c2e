#pragma once

#include <array>

// The two cases of code page 1252's letters: ASCII, the accented Latin letters and the
// pairs Š š, Œ œ, Ž ž, Ÿ ÿ that sit apart in 0x80–0x9F. Every other byte is its own case.
// × (0xD7) and ÷ (0xF7) sit among the letters but are none.

// Each byte's lower case; bytes that are no upper-case letter map to themselves.
constexpr std::array<unsigned char, 256> MakeCp1252LowerCase() {
    std::array<unsigned char, 256> lower{};
    for (int byte = 0; byte < 256; ++byte) lower[byte] = static_cast<unsigned char>(byte);
    for (int byte = 'A'; byte <= 'Z'; ++byte) lower[byte] = static_cast<unsigned char>(byte + 0x20);
    for (int byte = 0xC0; byte <= 0xDE; ++byte) {
        if (byte != 0xD7) lower[byte] = static_cast<unsigned char>(byte + 0x20);
    }
    lower[0x8A] = 0x9A;  // Š š
    lower[0x8C] = 0x9C;  // Œ œ
    lower[0x8E] = 0x9E;  // Ž ž
    lower[0x9F] = 0xFF;  // Ÿ ÿ
    return lower;
}

inline constexpr std::array<unsigned char, 256> kCp1252LowerCase = MakeCp1252LowerCase();

// The upper case of each lower-case letter, the inverse of kCp1252LowerCase; other bytes map
// to themselves.
constexpr std::array<unsigned char, 256> MakeCp1252UpperCase() {
    std::array<unsigned char, 256> upper{};
    for (int byte = 0; byte < 256; ++byte) upper[byte] = static_cast<unsigned char>(byte);
    for (int byte = 0; byte < 256; ++byte) {
        if (kCp1252LowerCase[byte] != byte) {
            upper[kCp1252LowerCase[byte]] = static_cast<unsigned char>(byte);
        }
    }
    return upper;
}

inline constexpr std::array<unsigned char, 256> kCp1252UpperCase = MakeCp1252UpperCase();
