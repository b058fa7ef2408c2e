/*
 * Checks a folder through one descriptor, so that its owner, mode and entries are read from the
 * same folder even if the path is replaced meanwhile. CheckPrivateFolder makes the folder first;
 * both public functions then go through CheckFolderAndEntries, which returns the first problem
 * found.
 */
#include "core/files/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

PrivacyCheck Problem(PrivacyProblem problem, std::string path, int error = 0) {
    return PrivacyCheck{problem, std::move(path), error};
}

PrivacyCheck CheckOpenFolder(int folder, const std::string& path) {
    struct stat info {};
    if (fstat(folder, &info) != 0) return Problem(PrivacyProblem::Unusable, path, errno);
    if (info.st_uid != geteuid()) return Problem(PrivacyProblem::OtherOwner, path);
    // One bit is enough to fail: 0750 leaves 050 under the mask, 0700 leaves 0.
    if ((info.st_mode & 077) != 0) return Problem(PrivacyProblem::OpenToOthers, path);
    return {};
}

PrivacyCheck CheckEntry(int folder, const std::string& path, std::string_view name) {
    const std::string entry(name);
    struct stat info {};
    if (fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // A name that is not there yet passes, as no other user owns it.
        if (errno == ENOENT) return {};
        return Problem(PrivacyProblem::Unusable, path + "/" + entry, errno);
    }
    // Only the owner is compared, not the entry's mode: the folder has already been found closed
    // to group and others.
    if (info.st_uid != geteuid()) return Problem(PrivacyProblem::OtherOwner, path + "/" + entry);
    return {};
}

PrivacyCheck CheckFolderAndEntries(const std::string& path,
                                   std::initializer_list<std::string_view> names) {
    // Opened only to be looked at (O_PATH), which needs no right on the folder: another
    // user's closed folder still opens, and is found out by its owner.
    const int folder = open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return Problem(PrivacyProblem::Unusable, path, errno);
    PrivacyCheck check = CheckOpenFolder(folder, path);
    // Entries are looked at only once the folder itself has passed, and the first that fails ends
    // the loop with its result kept.
    for (auto name = names.begin(); check.Passed() && name != names.end(); ++name) {
        check = CheckEntry(folder, path, *name);
    }
    close(folder);
    return check;
}

}  // namespace

PrivacyCheck CheckPrivateFolder(const std::string& folder,
                                std::initializer_list<std::string_view> names) {
    // Whoever made a folder that is there already, the check below finds out.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Problem(PrivacyProblem::Unusable, folder, errno);
    }
    return CheckFolderAndEntries(folder, names);
}

PrivacyCheck CheckExistingPrivateFolder(const std::string& folder) {
    return CheckFolderAndEntries(folder, {});
}
