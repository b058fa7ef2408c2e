#pragma once

#include <QChar>

#include <optional>

// The byte of code page 1252 that the lists show as `c`; none for a character the code page
// does not have.
std::optional<char> Cp1252Byte(QChar c);
