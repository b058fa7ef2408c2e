#include "core/files/RegularFile.h"

#include <windows.h>

#include <cerrno>

#include "core/files/DiskFile.h"
#include "core/files/PathKind.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"

namespace {

FileReadResult Failure(int error) {
    return {FileReadStatus::Failed, {}, error};
}

FileReadResult ReadOpenFile(HANDLE file, size_t maxBytes) {
    // Something else may have taken the path's place between the look and the open.
    if (!DiskFileInformation(file)) return {FileReadStatus::NotARegularFile, {}};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return Failure(LastErrorAsErrno());
    return ReadOpenedFile(
        static_cast<uint64_t>(size.QuadPart), maxBytes, [file](char* into, size_t want) -> int64_t {
            DWORD count = 0;
            if (!ReadFile(file, into, static_cast<DWORD>(want), &count, nullptr)) {
                return -LastErrorAsErrno();
            }
            return count;
        });
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
    const std::wstring widePath = WidePath(path);
    // Looked at before opening: opening a pipe or a device may wait or act on the device.
    if (KindOfPath(widePath.c_str()) == PathKind::NotARegularFile) {
        return {FileReadStatus::NotARegularFile, {}};
    }
    // Shared for everything, so that reading never keeps the user or a writer from the file.
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const int error = LastErrorAsErrno();
        return error == ENOENT ? FileReadResult{FileReadStatus::Missing, {}} : Failure(error);
    }
    FileReadResult result = ReadOpenFile(file, maxBytes);
    CloseHandle(file);
    return result;
}
