/*
 * Lists a folder's regular files, makes folders and removes files through POSIX calls, giving
 * failures as errno numbers.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/FolderFiles.h"

namespace {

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
    errno = 0;
    while (const dirent* entry = readdir(directory)) {
        struct stat info {};
        if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            listing.files.push_back(FolderFile{entry->d_name, static_cast<uint64_t>(info.st_size)});
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // whatever fstatat left there is cleared before the next call.
        errno = 0;
    }
    listing.error = errno;
    closedir(directory);
    return listing;
}

int MakeFolders(const std::string& folder) {
    // For "/a/b" the parts are "/a", then "/a/b": starting at 1 skips the leading slash, and npos
    // makes substr take the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // A folder that is there already may sit where nothing could be made.
        if (mkdir(part.c_str(), 0700) != 0) {
            const int error = errno;
            if (!IsFolder(part)) return error == EEXIST ? ENOTDIR : error;
        }
        if (slash == std::string::npos) return 0;
    }
}

int RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}
