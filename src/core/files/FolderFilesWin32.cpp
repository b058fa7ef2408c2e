#include <windows.h>

#include <cerrno>
#include <string_view>

#include "core/files/FolderFiles.h"
#include "core/files/WidePath.h"
#include "core/files/Win32Error.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Where the first separator after `from` is, or the path's end.
size_t SeparatorFrom(std::string_view path, size_t from) {
    while (from < path.size() && !IsSeparator(path[from])) ++from;
    return from;
}

// How long the path's root is, which exists or cannot be made: "C:\", "\\server\share\", the
// same behind "\\?\" (or "\\?\UNC\"), or the leading separator of a path on the current drive.
size_t RootLength(std::string_view path) {
    size_t at = 0;
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) {
        at = 4;
        if (path.substr(at).starts_with("UNC\\")) {
            at = SeparatorFrom(path, SeparatorFrom(path, at + 4) + 1);
            return at < path.size() ? at + 1 : at;
        }
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        at = SeparatorFrom(path, SeparatorFrom(path, 2) + 1);
        return at < path.size() ? at + 1 : at;
    }
    if (path.size() >= at + 2 && path[at + 1] == ':') at += 2;
    if (at < path.size() && IsSeparator(path[at])) ++at;
    return at;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

uint64_t LengthOf(const WIN32_FIND_DATAW& found) {
    return static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
}

}  // namespace

FolderListing RegularFilesIn(const std::string& folder) {
    FolderListing listing;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(WidePath(folder + "\\*").c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." to find: nothing found there is an empty folder.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) listing.error = LastErrorAsErrno();
        return listing;
    }
    do {
        // A reparse point is a link or a mount, which a listing on POSIX would not follow.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_DEVICE)) == 0)
            listing.files.push_back(FolderFile{Utf8FromWide(found.cFileName), LengthOf(found)});
        else if (const std::wstring_view name = found.cFileName; name != L"." && name != L"..")
            listing.others.push_back(Utf8FromWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) listing.error = LastErrorAsErrno();
    FindClose(search);
    return listing;
}

int MakeFolders(const std::string& folder) {
    for (size_t end = SeparatorFrom(folder, RootLength(folder));;
         end = SeparatorFrom(folder, end + 1)) {
        const std::wstring part = WidePath(std::string_view(folder).substr(0, end));
        // A folder that is there already may sit where nothing could be made.
        if (!CreateDirectoryW(part.c_str(), nullptr)) {
            const int error = LastErrorAsErrno();
            if (!IsFolder(part)) return error == EEXIST ? ENOTDIR : error;
        }
        if (end >= folder.size()) return 0;
    }
}

int RenameToNewName(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything is at the new name.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), 0) ? 0 : LastErrorAsErrno();
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > RootLength(path) && IsSeparator(path.back())) path.pop_back();
    return path;
}

int RemoveFile(const std::string& path) {
    return DeleteFileW(WidePath(path).c_str()) ? 0 : LastErrorAsErrno();
}
