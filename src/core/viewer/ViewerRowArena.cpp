#include "viewer/ViewerRowArena.h"

#include <cstdlib>

#include "store/LogCategory.h"

namespace {

// An entry line holds four field starts, four field ends and its CR LF at least.
constexpr uint64_t kShortestEntryBytes = 10;

}  // namespace

std::unique_ptr<ViewerRowArena> ViewerRowArena::ForFile(uint64_t fileLength, size_t parts) {
    // Each part leaves a block of each tab partly filled.
    const size_t blocks =
        fileLength / kShortestEntryBytes / kRowsPerBlock + parts * kLogCategoryCount;
    HugePageMapping memory(blocks * kBlockBytes);
    if (memory.Data() == nullptr) return nullptr;
    return std::unique_ptr<ViewerRowArena>(new ViewerRowArena(std::move(memory), blocks));
}

uint32_t* ViewerRowArena::TakeBlock() {
    const size_t block = taken.fetch_add(1, std::memory_order_relaxed);
    // The arena is sized for the most rows a file can hold: running out means the scan
    // found more entries than the bytes allow, which no file can make happen.
    if (block >= blocks) std::abort();
    return reinterpret_cast<uint32_t*>(memory.Data() + block * kBlockBytes);
}
