#pragma once

#ifdef _WIN32

#include <windows.h>

// The core reports a system's failure as an errno number, which SystemErrorText turns into
// words; on Windows the calls fail with their own codes, so those are told as the errno that
// means the same. A code without one becomes EIO.
int ErrnoFromWin32(DWORD error);

// The same for the calling thread's last error.
inline int LastErrorAsErrno() {
    return ErrnoFromWin32(GetLastError());
}

#endif
