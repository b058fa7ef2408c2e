#include "core/viewer/ViewerLogFile.h"

#include <windows.h>

#include <algorithm>

#include "core/files/DiskFile.h"
#include "core/files/PathKind.h"
#include "core/files/Win32Error.h"

namespace {

constexpr uint64_t kLengthLimit = uint64_t{1} << 32;
// A FILETIME counts 100 ns since 1601; this many of them lie before 1970.
constexpr int64_t kTicksBefore1970 = 116444736000000000;
// ReadFile takes a 32-bit count.
constexpr size_t kLargestRead = size_t{1} << 30;

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::chrono::nanoseconds Nanoseconds(const FILETIME& time) {
    const auto ticks =
        static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return std::chrono::nanoseconds((ticks - kTicksBefore1970) * 100);
}

uint64_t Join(DWORD high, DWORD low) {
    return (uint64_t{high} << 32) | low;
}

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return info;
}

// A file deleted while it is open may keep its name until the last handle to it closes.
bool DeletePending(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

}  // namespace

std::variant<ViewerLogFile, ViewerLogFile::OpenFailure> ViewerLogFile::Open(
    const std::filesystem::path& path) {
    if (KindOfPath(path.c_str()) == PathKind::NotARegularFile) {
        return OpenFailure{OpenError::NotARegularFile};
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return OpenFailure{OpenError::CannotOpen, LastErrorAsErrno()};
    // Something else may have taken the path's place since it was looked at.
    const auto info = DiskFileInformation(file);
    if (!info) {
        CloseHandle(file);
        return OpenFailure{OpenError::NotARegularFile};
    }
    const uint64_t length = Join(info->nFileSizeHigh, info->nFileSizeLow);
    if (length >= kLengthLimit) {
        CloseHandle(file);
        return OpenFailure{OpenError::TooLarge};
    }
    return ViewerLogFile(
        reinterpret_cast<Handle>(file), length, path,
        {info->dwVolumeSerialNumber, Join(info->nFileIndexHigh, info->nFileIndexLow),
         Nanoseconds(info->ftLastWriteTime)});
}

void ViewerLogFile::Close(Handle handle) {
    CloseHandle(AsHandle(handle));
}

bool ViewerLogFile::ReplacedAtPath() const {
    if (DeletePending(AsHandle(handle))) return true;
    // Opened for its attributes only; a file deleted while others hold it open cannot be
    // opened again, and counts as gone.
    const HANDLE atPath = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (atPath == INVALID_HANDLE_VALUE) return true;
    const auto info = InformationOf(atPath);
    CloseHandle(atPath);
    return !info || info->dwVolumeSerialNumber != identity.volume ||
           Join(info->nFileIndexHigh, info->nFileIndexLow) != identity.file;
}

std::optional<ViewerLogFile::State> ViewerLogFile::StateNow() const {
    const auto info = InformationOf(AsHandle(handle));
    if (!info) return std::nullopt;
    return State{Join(info->nFileSizeHigh, info->nFileSizeLow), Nanoseconds(info->ftLastWriteTime)};
}

size_t ViewerLogFile::ReadAppended(uint64_t offset, char* into, size_t size) const {
    size_t done = 0;
    while (done < size) {
        // The offset goes with each read, never the handle's own position, so that several
        // threads can read at once.
        const uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min(size - done, kLargestRead));
        if (!ReadFile(AsHandle(handle), into + done, want, &got, &position) || got == 0) break;
        done += got;
    }
    return done;
}
