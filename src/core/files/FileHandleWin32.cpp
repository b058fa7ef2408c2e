#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "core/files/DiskFile.h"
#include "core/files/FileHandle.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"

namespace {

// One call moves at most this much, as the calls count in 32 bits.
constexpr size_t kLongestCall = 1u << 30;

struct OpeningCall {
    DWORD access;
    DWORD share;
    DWORD disposition;
};

OpeningCall CallFor(FileOpening how) {
    switch (how) {
        case FileOpening::Read:
            return {GENERIC_READ, kShareAll, OPEN_EXISTING};
        case FileOpening::Append:
            return {GENERIC_WRITE, kShareAll, OPEN_EXISTING};
        case FileOpening::CreateNew:
            return {GENERIC_WRITE, kShareAll, CREATE_NEW};
        case FileOpening::CreateTemporary:
            // Renamed through this handle once written, which takes DELETE. Nobody but its
            // writer has a reason to change or remove it before: whoever opens it meanwhile
            // must let it be written and renamed.
            return {GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW};
    }
    return {GENERIC_READ, kShareAll, OPEN_EXISTING};
}

// A file that was there is opened only when it is a regular one: the reparse point itself
// (a link opened as such) counts as a link refused, as O_NOFOLLOW refuses one; a device or
// pipe, which CreateFileW opens just as well, is no file.
int RefusalOfOpened(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return EINVAL;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return LastErrorAsErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ELOOP;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    return 0;
}

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

int FileHandle::Open(const std::string& path, FileOpening how) {
    Close();
    const OpeningCall call = CallFor(how);
    const HANDLE file =
        CreateFileW(WidePath(path).c_str(), call.access, call.share, nullptr, call.disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastErrorAsErrno();
    if (const int refusal = call.disposition == OPEN_EXISTING ? RefusalOfOpened(file) : 0) {
        CloseHandle(file);
        return refusal;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return 0;
}

int FileHandle::Close() {
    if (!IsOpen()) return 0;
    const HANDLE file = AsHandle(handle_);
    handle_ = kNoHandle;
    return CloseHandle(file) ? 0 : LastErrorAsErrno();
}

FileHandle::Transfer FileHandle::ReadAt(uint64_t offset, char* into, size_t count) {
    Transfer done;
    if (!IsOpen()) return {0, EBADF};
    while (done.bytes < count) {
        const uint64_t at = offset + done.bytes;
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(at);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(count - done.bytes, kLongestCall));
        if (!ReadFile(AsHandle(handle_), into + done.bytes, wanted, &got, &place)) {
            // Reading at or past the end is the end, as pread's 0 is.
            if (GetLastError() != ERROR_HANDLE_EOF) done.error = LastErrorAsErrno();
            break;
        }
        if (got == 0) break;
        done.bytes += got;
    }
    return done;
}

FileHandle::Transfer FileHandle::Write(std::string_view bytes) {
    Transfer done;
    if (!IsOpen()) return {0, EBADF};
    // Only this handle writes the files opened to append, so going to the end once per call
    // is enough.
    if (!SetFilePointerEx(AsHandle(handle_), LARGE_INTEGER{}, nullptr, FILE_END))
        return {0, LastErrorAsErrno()};
    while (done.bytes < bytes.size()) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(bytes.size() - done.bytes, kLongestCall));
        if (!WriteFile(AsHandle(handle_), bytes.data() + done.bytes, wanted, &written, nullptr)) {
            done.bytes += written;
            done.error = LastErrorAsErrno();
            break;
        }
        if (written == 0) {
            done.error = ENOSPC;
            break;
        }
        done.bytes += written;
    }
    return done;
}

int FileHandle::Flush() {
    if (!IsOpen()) return EBADF;
    return FlushFileBuffers(AsHandle(handle_)) ? 0 : LastErrorAsErrno();
}

int FileHandle::Truncate(uint64_t length) {
    if (!IsOpen()) return EBADF;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(AsHandle(handle_), FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : LastErrorAsErrno();
}
