#pragma once

#include <string_view>

// The language files built into the program, byte for byte as they stand in res/lang. Their
// definitions are generated from those files at build time.
std::string_view EnglishLanguageFile();
std::string_view FrenchLanguageFile();
std::string_view GermanLanguageFile();
