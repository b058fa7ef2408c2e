#pragma once

#include <string>

// What a path names, for the files the monitor reads and writes: only a regular file (or
// nothing yet) may be opened. A FIFO would block the window on open or read, a device could be
// written to, a folder cannot hold log lines.
enum class PathKind { Missing, RegularFile, NotARegularFile };

// Follows symbolic links, as opening the path would. On Windows a named pipe or a device (a
// path under \\.\, or a reserved name such as NUL or CON) is not a regular file either.
PathKind KindOfPath(const std::string& path);

#ifdef _WIN32
// The same for a path as Windows holds it, UTF-16.
PathKind KindOfPath(const wchar_t* path);
#endif

// The system's text for an error number (what strerror gives), for messages to the user.
std::string SystemErrorText(int error);
