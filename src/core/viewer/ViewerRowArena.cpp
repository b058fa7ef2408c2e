#include "viewer/ViewerRowArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "store/LogCategory.h"

namespace {

// An entry line holds four field starts, four field ends and its CR LF at least.
constexpr uint64_t kShortestEntryBytes = 10;
constexpr size_t kBlockBytes = ViewerRowArena::kRowsPerBlock * sizeof(uint32_t);
// A huge page is used only where it lies whole inside the mapping at its own alignment.
constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;

// An anonymous mapping of `bytes` that starts on a huge page boundary, or null.
void* MapAligned(size_t bytes) {
    void* mapping = mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t start = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (start > first) munmap(mapping, start - first);
    if (first + kHugePageBytes > start) {
        munmap(reinterpret_cast<void*>(start + bytes), first + kHugePageBytes - start);
    }
    return reinterpret_cast<void*>(start);
}

}  // namespace

std::unique_ptr<ViewerRowArena> ViewerRowArena::ForFile(uint64_t fileLength, unsigned parts) {
    // Each part leaves a block of each tab partly filled; one more keeps an empty file's
    // mapping from being empty.
    const size_t blocks =
        fileLength / kShortestEntryBytes / kRowsPerBlock + size_t{parts} * kLogCategoryCount + 1;
    const size_t bytes = blocks * kBlockBytes;
    void* mapping = MapAligned(bytes);
    if (mapping == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the arena works the same, only slower to fill.
    madvise(mapping, bytes, MADV_HUGEPAGE);
#endif
    return std::unique_ptr<ViewerRowArena>(new ViewerRowArena(mapping, blocks));
}

ViewerRowArena::~ViewerRowArena() {
    munmap(mapping, blocks * kBlockBytes);
}

uint32_t* ViewerRowArena::TakeBlock() {
    const size_t block = taken.fetch_add(1, std::memory_order_relaxed);
    // The arena is sized for the most rows a file can hold: running out means the scan
    // found more entries than the bytes allow, which no file can make happen.
    if (block >= blocks) std::abort();
    return static_cast<uint32_t*>(mapping) + block * kRowsPerBlock;
}
