#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

// Whether files carry the owner, group and others' permission bits.
#ifdef _WIN32
inline constexpr bool kHasPermissionBits = false;
#else
inline constexpr bool kHasPermissionBits = true;
#endif

// Why taking a file's permission bits away would not lock this process out of it, or
// nullptr when it would: root reads and writes every file, and on Windows the bits are no
// more than a read-only flag.
inline const char* WhyPermissionsDoNotLockOut() {
#ifdef _WIN32
    return "Windows has no permission bits";
#else
    return geteuid() == 0 ? "root reads and writes every file" : nullptr;
#endif
}
