#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/files/AtomicFileWriter.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"

namespace {

// FileRenameInfoEx, which the headers declare only for a later Windows than the one targeted,
// though its rename is there since Windows 10 1607.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// The system's own name of a path, which a rename through a handle takes: "\??\" before the full
// path ("\??\UNC\" for a share).
std::wstring SystemPathOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
    if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// Renames the open file over the target as rename() does on POSIX: a file there that others
// hold open, sharing delete, is replaced all the same, and they go on reading its old bytes.
// Windows 10 1607 and later, on NTFS; elsewhere the call is refused as not supported.
DWORD RenameOpenFileOver(HANDLE file, const std::wstring& target) {
    const std::wstring name = SystemPathOf(target);
    // FILE_RENAME_INFO ends in the name; its one declared character holds the terminating NUL.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::ranges::copy(name, info->FileName);
    return SetFileInformationByHandle(file, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()))
               ? ERROR_SUCCESS
               : GetLastError();
}

bool IsUnsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

}  // namespace

// The replaced file takes the temporary's permissions, which its folder gave it as to any new
// file there: that is what a file saved on Windows is expected to have.
void AtomicFileWriter::KeepPermissions() {}

int AtomicFileWriter::CloseAndRename() {
    const DWORD renamed =
        RenameOpenFileOver(reinterpret_cast<HANDLE>(file_.Native()), WidePath(path_));
    const int closed = file_.Close();
    if (!IsUnsupported(renamed)) return renamed != ERROR_SUCCESS ? ErrnoFromWin32(renamed) : closed;
    if (closed != 0) return closed;
    // Without that rename a file others hold open cannot be replaced; one nobody holds can.
    // Write-through: the rename is on the disk when the call returns, as the bytes are.
    return MoveFileExW(WidePath(temporary_).c_str(), WidePath(path_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrorAsErrno();
}
