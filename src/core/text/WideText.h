#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

#include "core/text/Utf16.h"

// The W calls' strings: wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring WideFromUtf8(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Utf8FromWide(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

#endif
