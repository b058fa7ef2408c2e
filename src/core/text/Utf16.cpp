#include "core/text/Utf16.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// The code point of the UTF-8 sequence at `text[at]`, and how many bytes it took; one byte
// and U+FFFD when the bytes there are no valid sequence.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
    const auto lead = static_cast<uint8_t>(text[at]);
    // Stays 1 on each failing return, so the caller steps over just the bad lead byte and reads
    // the next byte afresh.
    length = 1;
    if (lead < 0x80) return lead;
    size_t trail = 0;
    char32_t code = 0;
    // The lowest code point that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        trail = 1, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        trail = 2, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        trail = 3, code = lead & 0x07, smallest = 0x10000;
    } else {
        // Lands here for a continuation byte without a lead, 0x80 to 0xBF, and for 0xF8 and above.
        return kReplacement;
    }
    // The sum is the index of the last byte needed, so it must be below the size before the loop
    // reads.
    if (at + trail >= text.size()) return kReplacement;
    for (size_t i = 1; i <= trail; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return kReplacement;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || IsSurrogate(code)) return kReplacement;
    length = trail + 1;
    return code;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four bytes give two.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const char32_t code = DecodeUtf8(text, at, length);
        at += length;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as lone.
        const bool pairs = unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() &&
                           text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        if (pairs) {
            // The increment consumes the low half here, so the loop does not meet it again as a
            // lone surrogate.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[++at] - 0xDC00));
        } else {
            AppendUtf8(out, IsSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}
