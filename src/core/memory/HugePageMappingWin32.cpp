#include "core/memory/HugePageMapping.h"

#include <windows.h>

namespace {

// Large pages need the lock-memory privilege, which an account that holds it still has to
// switch on in the process's token; on it stays, for every later mapping.
bool EnableLockMemoryPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // An account without the privilege gets success with ERROR_NOT_ALL_ASSIGNED.
    const bool enabled =
        LookupPrivilegeValueW(nullptr, L"SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

bool MayLockMemory() {
    static const bool may = EnableLockMemoryPrivilege();
    return may;
}

// Large pages are locked in memory whole from the start, and a mapping takes them whole: only
// one of at least a large page gets them, so that rounding up wastes less than it uses. Zero
// when the mapping is to have small pages.
size_t LargePageBytesFor(size_t bytes) {
    const size_t largePage = GetLargePageMinimum();
    if (largePage == 0 || bytes < largePage || !MayLockMemory()) return 0;
    return (bytes + largePage - 1) / largePage * largePage;
}

// Committed whole, rather than reserved and committed as written: the users' mappings are
// small (a receive batch of one huge page, the viewer's read buffers, written whole, and its
// row chunks of at most 24 MiB), so what is charged ahead of use is at most one chunk per
// open file, and untouched pages still take no memory. The system hands them out zeroed.
void* Commit(size_t bytes, DWORD pageKind) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | pageKind, PAGE_READWRITE);
}

}  // namespace

HugePageMapping::HugePageMapping(size_t bytes) {
    bytes = InWholeSmallPages(bytes);
    void* memory = nullptr;
    if (const size_t largeBytes = LargePageBytesFor(bytes)) {
        memory = Commit(largeBytes, MEM_LARGE_PAGES);
    }
    // Large pages fail once memory is too fragmented to hold them whole.
    if (memory == nullptr) memory = Commit(bytes, 0);
    if (memory == nullptr) return;
    data = static_cast<char*>(memory);
    size = bytes;
}

HugePageMapping::~HugePageMapping() {
    if (data != nullptr) VirtualFree(data, 0, MEM_RELEASE);
}
