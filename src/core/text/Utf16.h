#pragma once

#include <string>
#include <string_view>

// The core keeps its texts, paths among them, in UTF-8; Windows takes them in UTF-16 through
// its W calls. Bytes that are not UTF-8 (a stray byte, an overlong form, a surrogate, a
// sequence cut short) become U+FFFD each, and so does a lone surrogate going the other way, so
// that a broken name still reaches the system as text rather than being cut off.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
