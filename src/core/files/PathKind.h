#pragma once

#include <string>

// What a path names, for the files the monitor reads and writes: only a regular file (or
// nothing yet) may be opened. A FIFO would block the window on open or read, a device could be
// written to, a folder cannot hold log lines.
enum class PathKind { Missing, RegularFile, NotARegularFile };

// Follows symbolic links, as opening the path would.
PathKind KindOfPath(const std::string& path);

// The system's text for an error number (what strerror gives), for messages to the user.
std::string SystemErrorText(int error);
