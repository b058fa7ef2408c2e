#pragma once

#ifdef _WIN32

#include <windows.h>

#include <optional>

// The core's files on Windows are opened shared for everything, so that none of its reads or
// writes keeps the user or another program from a file: it may be appended to, renamed or
// deleted meanwhile.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the system tells of an open handle that is a file on a disk with none of the
// `refusedAttributes` (a folder, unless told otherwise); nothing for a pipe, a device or what
// carries one of them. CreateFileW opens pipes and devices as readily as files.
std::optional<BY_HANDLE_FILE_INFORMATION> DiskFileInformation(
    HANDLE file, DWORD refusedAttributes = FILE_ATTRIBUTE_DIRECTORY);

#endif
