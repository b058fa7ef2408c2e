#include "core/memory/HugePageMapping.h"

#include <sys/mman.h>

#include <cstdint>

HugePageMapping::HugePageMapping(size_t bytes) {
    bytes = InWholeSmallPages(bytes);
    void* mapping = mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return;
    const auto first = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t start = (first + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
    // The slack before and after the aligned span goes back at once.
    if (start > first) munmap(mapping, start - first);
    if (first + kHugePageBytes > start) {
        munmap(reinterpret_cast<void*>(start + bytes), first + kHugePageBytes - start);
    }
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the memory works the same.
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
    data = reinterpret_cast<char*>(start);
    size = bytes;
}

HugePageMapping::~HugePageMapping() {
    if (data != nullptr) munmap(data, size);
}
