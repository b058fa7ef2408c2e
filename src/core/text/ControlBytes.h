#pragma once

#include <cstddef>
#include <string_view>

// Bytes from the network that must not reach a list or a file as they are: control bytes
// (below 0x20, and DEL) would break a log file's framing or drive a terminal showing it.
// Both scans look at eight bytes at a time, since such bytes are rare and lines run long.

inline bool IsControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

inline bool IsPrintableAscii(char c) {
    return !IsControlByte(c) && static_cast<unsigned char>(c) < 0x80;
}

// How many bytes at the start of `text` are printable ASCII (0x20 to 0x7E).
size_t PrintableAsciiPrefix(std::string_view text);

// Writes each control byte of bytes[0, count) as a blank.
void BlankControlBytes(char* bytes, size_t count);
