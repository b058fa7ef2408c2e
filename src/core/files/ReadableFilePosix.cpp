/*
 * Lets access answer without opening the file, so no descriptor is taken.
 */
#include <unistd.h>

#include "core/files/ReadableFile.h"

bool CanRead(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}
