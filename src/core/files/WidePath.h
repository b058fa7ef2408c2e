#pragma once

#ifdef _WIN32

#include <algorithm>
#include <string>
#include <string_view>

#include "core/text/WideText.h"

// A UTF-8 path for the W calls. Behind the "\\?\" prefix the system takes a path as it is, so
// the '/' the core joins names with becomes the '\' the system would have made of it elsewhere.
inline std::wstring WidePath(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    if (wide.starts_with(L"\\\\?\\")) std::ranges::replace(wide, L'/', L'\\');
    return wide;
}

#endif
