#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// A small value that tells, when a row's line is read back from its file, whether the bytes
// there still hold the entry that was found at that offset. It covers the line's length, its
// first 24 bytes (priority and time) and its last 8 (the message's end), so that it costs the
// scan a few loads per entry, never a pass over the text. An entry line holds its eight
// separators at least, so a word fits at both ends.
inline uint16_t LineCheck(std::string_view line) {
    const auto word = [&](size_t at) {
        uint64_t w;
        std::memcpy(&w, line.data() + std::min(at, line.size() - 8), sizeof w);
        return w;
    };
    // One multiply spreads every bit of the mix into the top bits that are kept.
    const uint64_t mix = line.size() ^ word(0) ^ std::rotl(word(8), 16) ^ std::rotl(word(16), 32) ^
                         std::rotl(word(line.size() - 8), 48);
    return static_cast<uint16_t>((mix * 0x9E3779B97F4A7C15) >> 48);
}
