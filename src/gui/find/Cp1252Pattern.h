#pragma once

#include <QString>

#include <string>

// A regular expression typed by the user, as PCRE2 wants it to look through the rows' code
// page 1252 bytes one byte a character, with the meaning it has over the characters the
// lists show:
// - each character, written or escaped (\x{20AC}, \N{U+20AC}, \€), becomes its byte;
// - a character the code page lacks matches nothing: outside a class it never matches, in a
//   class it is left out (a class of nothing else never matches, negated it matches all);
// - a range in a class holds the bytes whose characters lie in it, since the code page's
//   bytes 0x80–0x9F show characters far above 0xFF;
// - \v, \V and \R keep to the vertical spaces that can be in a row: byte 0x85 is "…" there.
// The rest is left as it is, for PCRE2 to read or to refuse with its own reason. Unicode
// properties (\p{L}) still differ: PCRE2 takes the bytes 0x80–0x9F for the control
// characters of Latin-1 there, so \p{L} does not find "Š" or "Ÿ".
std::string Cp1252Pattern(const QString& pattern);

// Whether the pattern looks at where the whole text starts or ends (\A, \z, \Z, \G).
bool LooksAtTheWholeText(const QString& pattern);
