/*
 * Sorts a path by what stat finds; a failure other than ENOENT or ENOTDIR, such as EACCES, counts
 * as NotARegularFile, not Missing.
 */
#include "core/files/PathKind.h"

#include <sys/stat.h>

#include <cerrno>

PathKind KindOfPath(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::NotARegularFile;
    }
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::NotARegularFile;
}
