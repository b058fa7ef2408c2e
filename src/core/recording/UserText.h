#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class LanguageTable;

// The text of `key` as UTF-8, with %1, %2, ... replaced by `values` (UTF-8 too: addresses,
// paths, the system's error texts). The language files are code page 1252, the file names
// are not, so both meet in one encoding before they are joined.
std::string UserText(const LanguageTable& language, std::string_view key,
                     std::initializer_list<std::string_view> values = {});
