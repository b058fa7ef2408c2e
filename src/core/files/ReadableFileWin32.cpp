#include <windows.h>

#include "core/files/DiskFile.h"
#include "core/files/ReadableFile.h"
#include "core/files/WidePath.h"

// Windows has no access() over its permissions that answers for this process: opening tells.
bool CanRead(const std::string& path) {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}
