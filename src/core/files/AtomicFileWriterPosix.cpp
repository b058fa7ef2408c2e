/*
 * Gives the temporary the old file's mode bits, and closes it before the rename so that a close
 * error leaves the old file in place.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/files/AtomicFileWriter.h"

void AtomicFileWriter::KeepPermissions() {
    struct stat old {};
    if (stat(path_.c_str(), &old) == 0)
        fchmod(static_cast<int>(file_.Native()), old.st_mode & 07777);
}

int AtomicFileWriter::CloseAndRename() {
    if (const int error = file_.Close()) return error;
    return rename(temporary_.c_str(), path_.c_str()) == 0 ? 0 : errno;
}
