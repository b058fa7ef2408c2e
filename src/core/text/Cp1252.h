#pragma once

#include <string>
#include <string_view>

// The language files and the routers' texts are 8-bit Windows-1252 text; the GUI wants
// Unicode. Bytes that the code page leaves undefined map to the same code point.
std::string Cp1252ToUtf8(std::string_view text);

// True when the text is plain ASCII and needs no conversion at all.
bool IsAscii(std::string_view text);
