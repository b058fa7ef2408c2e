#include "core/text/ControlBytes.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kEachHighBit = 0x8080808080808080;

uint64_t WordAt(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether any of the eight bytes is below 0x20 or is 0x7F: a byte below n borrows into its
// high bit when n is taken from it, and a byte that had its high bit set is not counted.
bool HasControlByte(uint64_t word) {
    const uint64_t below20 = (word - kEachByte * 0x20) & ~word & kEachHighBit;
    const uint64_t del = word ^ (kEachByte * 0x7F);
    const uint64_t isDel = (del - kEachByte) & ~del & kEachHighBit;
    return (below20 | isDel) != 0;
}

void BlankEachControlByte(char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (IsControlByte(bytes[i])) bytes[i] = ' ';
    }
}

}  // namespace

size_t PrintableAsciiPrefix(std::string_view text) {
    size_t clean = 0;
    while (clean + sizeof(uint64_t) <= text.size()) {
        const uint64_t word = WordAt(text.data() + clean);
        if (HasControlByte(word) || (word & kEachHighBit) != 0) break;
        clean += sizeof(uint64_t);
    }
    while (clean < text.size() && IsPrintableAscii(text[clean])) ++clean;
    return clean;
}

void BlankControlBytes(char* bytes, size_t count) {
    size_t done = 0;
    for (; done + sizeof(uint64_t) <= count; done += sizeof(uint64_t)) {
        if (HasControlByte(WordAt(bytes + done)))
            BlankEachControlByte(bytes + done, sizeof(uint64_t));
    }
    BlankEachControlByte(bytes + done, count - done);
}
