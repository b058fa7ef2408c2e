/*
 * Tests the permission bits of group and others: mode 0640 gives true, 0600 false.
 */
#include <sys/stat.h>

#include "core/files/OpenToOthers.h"

bool OpenToOthers(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0;
}
