/*
 * Lists, makes, renames and removes folder entries with POSIX calls, giving failures back as errno
 * values. The functions share no state; each takes errno before a later call can overwrite it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/files/FolderFiles.h"

namespace {

// Follows links, so a link to a folder passes as a folder on the way.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FolderListing RegularFilesIn(const std::string& folder) {
    FolderListing listing;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        listing.error = errno;
        return listing;
    }
    // readdir gives null both at the end and on a failure; errno, cleared before each call, tells
    // them apart.
    errno = 0;
    while (const dirent* entry = readdir(directory)) {
        struct stat info {};
        const std::string_view name = entry->d_name;
        // An entry that cannot be looked at, say one removed since readdir named it, lands among
        // the others.
        if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            listing.files.push_back(FolderFile{entry->d_name, static_cast<uint64_t>(info.st_size)});
        else if (name != "." && name != "..")
            listing.others.emplace_back(name);
        // A failed fstatat leaves its errno behind, which would pass for a readdir failure after
        // the last entry.
        errno = 0;
    }
    listing.error = errno;
    closedir(directory);
    return listing;
}

int MakeFolders(const std::string& folder) {
    // Starting at 1 skips the root's slash: "/a/b" makes "/a", then "/a/b", where the search gives
    // npos and substr takes the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // A folder that is there already may sit where nothing could be made.
        if (mkdir(part.c_str(), 0700) != 0) {
            // Kept because the stat in IsFolder may overwrite errno.
            const int error = errno;
            if (!IsFolder(part)) return error == EEXIST ? ENOTDIR : error;
        }
        if (slash == std::string::npos) return 0;
    }
}

int RenameToNewName(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the look and the rename are two steps then.
    if (access(to.c_str(), F_OK) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

int RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}
