/*
 * Builds, at compile time, the single block of tables that PCRE2 reads: lower case, flipped case,
 * class bits and type bytes, in that order. One loop over the 256 byte values fills all four
 * parts, and callers get a pointer to the constant result, which lives as long as the program and
 * is not theirs to free. Case follows code page 1252, while the classes know ASCII alone.
 */
#include "gui/find/Cp1252RegexTables.h"

#include <array>

#include "core/text/Cp1252Case.h"

namespace {

// The parts of the tables and where they lie, as PCRE2 reads them.
constexpr int kLowerCaseAt = 0;
constexpr int kFlippedCaseAt = 256;
constexpr int kClassBitsAt = 512;
// Ten classes of 256 bits, 32 bytes each.
constexpr int kClassBitsLength = 320;
constexpr int kTypesAt = kClassBitsAt + kClassBitsLength;
// 512 + 320 puts the types at 832, and their 256 bytes end the block at 1088.
constexpr int kTablesLength = kTypesAt + 256;

// Where each class's 256 bits lie in the class bits.
constexpr int kSpaceBits = 0;
constexpr int kHexDigitBits = 32;
constexpr int kDigitBits = 64;
constexpr int kUpperBits = 96;
constexpr int kLowerBits = 128;
constexpr int kWordBits = 160;
constexpr int kGraphBits = 192;
constexpr int kPrintBits = 224;
constexpr int kPunctBits = 256;
constexpr int kControlBits = 288;

// The bits of a character's type.
constexpr unsigned char kSpaceType = 0x01;
constexpr unsigned char kLetterType = 0x02;
constexpr unsigned char kLowerLetterType = 0x04;
constexpr unsigned char kDigitType = 0x08;
constexpr unsigned char kWordType = 0x10;

// The classes of the "C" locale, whatever the process's locale is.
constexpr bool IsUpper(int c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(int c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAlnum(int c) {
    return IsUpper(c) || IsLower(c) || IsDigit(c);
}
constexpr bool IsSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsHexDigit(int c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool IsGraph(int c) {
    return c > ' ' && c < 0x7F;
}
constexpr bool IsControl(int c) {
    return c < ' ' || c == 0x7F;
}

constexpr void SetClassBit(std::array<unsigned char, kTablesLength>& tables, int classBits, int c,
                           bool set) {
    // Bits only get set here, so the array must start zeroed. For 'A' (65) in the word class that
    // is byte 512 + 160 + 8 = 680, bit 1.
    if (set) tables[kClassBitsAt + classBits + c / 8] |= static_cast<unsigned char>(1 << (c % 8));
}

constexpr std::array<unsigned char, kTablesLength> MakeTables() {
    std::array<unsigned char, kTablesLength> tables{};
    for (int c = 0; c < 256; ++c) {
        const unsigned char lower = kCp1252LowerCase[c];
        tables[kLowerCaseAt + c] = lower;
        // A byte that changes when lowered is a capital, so its flip is the lower case; otherwise
        // the upper case is taken. 'A' gives 'a' and 'a' gives 'A'.
        tables[kFlippedCaseAt + c] = lower != c ? lower : kCp1252UpperCase[c];

        SetClassBit(tables, kSpaceBits, c, IsSpace(c));
        SetClassBit(tables, kHexDigitBits, c, IsHexDigit(c));
        SetClassBit(tables, kDigitBits, c, IsDigit(c));
        SetClassBit(tables, kUpperBits, c, IsUpper(c));
        SetClassBit(tables, kLowerBits, c, IsLower(c));
        SetClassBit(tables, kWordBits, c, IsAlnum(c) || c == '_');
        SetClassBit(tables, kGraphBits, c, IsGraph(c));
        SetClassBit(tables, kPrintBits, c, IsGraph(c) || c == ' ');
        SetClassBit(tables, kPunctBits, c, IsGraph(c) && !IsAlnum(c));
        SetClassBit(tables, kControlBits, c, IsControl(c));

        // The type bits add up: 'a' gets 0x02 + 0x04 + 0x10 = 0x16, '7' gets 0x18 and '_' gets
        // 0x10.
        unsigned char type = 0;
        if (IsSpace(c)) type |= kSpaceType;
        if (IsUpper(c) || IsLower(c)) type |= kLetterType;
        if (IsLower(c)) type |= kLowerLetterType;
        if (IsDigit(c)) type |= kDigitType;
        if (IsAlnum(c) || c == '_') type |= kWordType;
        tables[kTypesAt + c] = type;
    }
    return tables;
}

// Being constexpr, the block is ready before any static initialiser runs.
constexpr std::array<unsigned char, kTablesLength> kTables = MakeTables();

}  // namespace

const unsigned char* Cp1252RegexTables() {
    return kTables.data();
}
