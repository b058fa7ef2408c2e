#include "core/store/FileAppend.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "core/files/DiskFile.h"
#include "core/files/PathKind.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"
#include "core/store/CRouterStore.h"

namespace {

// WriteFile takes a 32-bit count.
constexpr size_t kLargestWrite = size_t{1} << 30;

// The offset that makes a write land at the file's end as it is at that moment, whatever
// another program appended since the file was opened.
OVERLAPPED AtEndOfFile() {
    OVERLAPPED end{};
    end.Offset = 0xFFFFFFFF;
    end.OffsetHigh = 0xFFFFFFFF;
    return end;
}

// Writes all of `bytes`, in one call unless the disk fills up on the way; then the call for
// the rest tells why. Counts in `wrote` what reached the file. Returns 0 or the error number.
int WriteWhole(HANDLE file, std::string_view bytes, size_t& wrote) {
    wrote = 0;
    while (wrote < bytes.size()) {
        OVERLAPPED end = AtEndOfFile();
        const auto want = static_cast<DWORD>(std::min(bytes.size() - wrote, kLargestWrite));
        DWORD written = 0;
        const bool ok = WriteFile(file, bytes.data() + wrote, want, &written, &end);
        wrote += written;
        if (!ok) return LastErrorAsErrno();
        if (written == 0) return ENOSPC;
    }
    return 0;
}

std::optional<int64_t> Position(HANDLE file) {
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) return std::nullopt;
    return position.QuadPart;
}

// A write the disk could not take must not leave half a line behind for the viewer to
// misread, so the part it wrote is cut off again; but only while that part begins where the
// file ended before and the file still ends with it: another program that appended meanwhile
// keeps its lines whole. The handle's position is where this write ended.
void CutBack(HANDLE file, int64_t begin, size_t wrote) {
    if (wrote == 0) return;
    const auto end = Position(file);
    LARGE_INTEGER size{};
    if (end != begin + static_cast<int64_t>(wrote) || !GetFileSizeEx(file, &size) ||
        size.QuadPart != *end) {
        return;
    }
    LARGE_INTEGER to{};
    to.QuadPart = begin;
    if (SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) SetEndOfFile(file);
}

FileResult AppendToOpenFile(HANDLE file, std::string_view bytes) {
    // Opened not following a link, so a link shows as a reparse point here and is refused.
    const auto info =
        DiskFileInformation(file, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    if (!info) return FileResult{CRouterStore::kNotARegularFile, 0};
    const auto begin =
        static_cast<int64_t>((uint64_t{info->nFileSizeHigh} << 32) | info->nFileSizeLow);
    size_t wrote = 0;
    const int error = WriteWhole(file, bytes, wrote);
    if (error == 0) return FileResult{};
    CutBack(file, begin, wrote);
    return FileResult{CRouterStore::kWriteFailed, error};
}

}  // namespace

FileResult AppendToFile(const std::string& path, std::string_view bytes) {
    const std::wstring widePath = WidePath(path);
    // A pipe or device is told from its path and never opened: opening a pipe would take an
    // instance from its server.
    if (KindOfPath(widePath.c_str()) == PathKind::NotARegularFile) {
        return FileResult{CRouterStore::kNotARegularFile, 0};
    }
    // Shared for everything, so that the user and other programs may read, move or delete
    // the file between two writes and even during one.
    const HANDLE file =
        CreateFileW(widePath.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileResult{CRouterStore::kCannotOpen, LastErrorAsErrno()};
    FileResult result = AppendToOpenFile(file, bytes);
    if (!CloseHandle(file) && result.Written()) {
        result = FileResult{CRouterStore::kWriteFailed, LastErrorAsErrno()};
    }
    return result;
}
