#include "core/files/PathKind.h"

#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "core/files/DiskFile.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"

namespace {

// A path under \\?\ names a file only with a drive or a share after the prefix; anything else
// there, and everything under \\.\, is the system's namespace of devices and pipes.
bool InDeviceNamespace(std::wstring_view full) {
    if (full.starts_with(L"\\\\.\\")) return true;
    if (!full.starts_with(L"\\\\?\\")) return false;
    const std::wstring_view rest = full.substr(4);
    const bool drive = rest.size() >= 2 && rest[1] == L':';
    return !drive && !rest.starts_with(L"UNC\\");
}

// Opening a device could wait on it, and opening a named pipe takes an instance from its
// server, so such a path is told from its full form, which is also where the system turns a
// reserved name such as NUL or CON into the device it means.
bool NamesADevice(const wchar_t* path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path, length, full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    return InDeviceNamespace(full);
}

PathKind MissingOrNot(int error) {
    return error == ENOENT || error == ENOTDIR ? PathKind::Missing : PathKind::NotARegularFile;
}

// What a symbolic link or other reparse point leads to, as opening the path would find it:
// asked of the file itself, opened for its attributes only.
PathKind KindOfReparseTarget(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return MissingOrNot(LastErrorAsErrno());
    const bool regular = DiskFileInformation(file).has_value();
    CloseHandle(file);
    return regular ? PathKind::RegularFile : PathKind::NotARegularFile;
}

}  // namespace

PathKind KindOfPath(const wchar_t* path) {
    if (NamesADevice(path)) return PathKind::NotARegularFile;
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return MissingOrNot(LastErrorAsErrno());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::NotARegularFile;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return PathKind::RegularFile;
    return KindOfReparseTarget(path);
}

PathKind KindOfPath(const std::string& path) {
    return KindOfPath(WidePath(path).c_str());
}
