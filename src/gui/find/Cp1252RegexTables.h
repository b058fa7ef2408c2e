#pragma once

// PCRE2's character tables for rows in code page 1252: the case of its letters (so that a
// case-blind "ÄÖÜ" finds "äöü", "Š" finds "š"), and for \w, \d, \s, \b and the POSIX classes
// the ASCII characters alone, as an expression over the rows' characters in UTF-16 has them
// without Unicode properties. Built without a locale, the same on every machine; laid out as
// pcre2_maketables() lays out its 1088 bytes, to be passed to pcre2_set_character_tables().
const unsigned char* Cp1252RegexTables();
