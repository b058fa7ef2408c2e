/*
 * Tries two byte scans, one that blanks control bytes in place and one that measures the printable
 * ASCII prefix, with each byte value at each of 19 places, so that a mistake in one position of a
 * word or in the tail shows.
 */
#include "core/text/ControlBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both scans read eight bytes at a time: every byte value is tried at every place of two
// whole words and a tail, among printable bytes.
constexpr size_t kLength = 19;

std::string WithByteAt(size_t place, int value) {
    std::string text(kLength, 'x');
    text[place] = static_cast<char>(value);
    return text;
}

TEST(ControlBytes, EachControlByteIsBlankedWhereverItLies) {
    for (size_t place = 0; place < kLength; ++place) {
        for (int value = 0; value < 256; ++value) {
            std::string text = WithByteAt(place, value);
            BlankControlBytes(text.data(), text.size());
            // Bytes from 0x80 up are left alone here, yet they end the prefix in the next test.
            const bool control = value < 0x20 || value == 0x7F;
            ASSERT_EQ(text, WithByteAt(place, control ? ' ' : value)) << place << " " << value;
        }
    }
}

TEST(ControlBytes, ThePrintablePrefixEndsAtTheFirstOtherByte) {
    for (size_t place = 0; place < kLength; ++place) {
        for (int value = 0; value < 256; ++value) {
            const bool printable = value >= 0x20 && value <= 0x7E;
            ASSERT_EQ(PrintableAsciiPrefix(WithByteAt(place, value)), printable ? kLength : place)
                << place << " " << value;
        }
    }
}

TEST(ControlBytes, OnlyTheGivenBytesAreTouched) {
    std::string text = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a";
    // Eight bytes fill one whole word, starting one past the buffer's beginning; the bytes on both
    // sides must survive.
    BlankControlBytes(text.data() + 1, 8);
    EXPECT_EQ(text, "\x01        \x0a");
    EXPECT_EQ(PrintableAsciiPrefix(""), 0u);
}

}  // namespace
