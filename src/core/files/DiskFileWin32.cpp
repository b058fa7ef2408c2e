/*
 * Answers for an open handle with its file information, or with nothing when it is no disk file,
 * the query fails or a refused attribute is set.
 */
#include "core/files/DiskFile.h"

std::optional<BY_HANDLE_FILE_INFORMATION> DiskFileInformation(HANDLE file,
                                                              DWORD refusedAttributes) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & refusedAttributes) != 0) {
        return std::nullopt;
    }
    return info;
}
