#include "core/viewer/ViewerRowArena.h"

#include <algorithm>
#include <new>

#include "core/viewer/ViewerTabId.h"

namespace {

// An entry line holds four field starts, four field ends and its CR LF at least.
constexpr uint64_t kShortestEntryBytes = 10;
// 16 MiB: the chunks of a large file are few, and each is memory only where rows were
// written.
constexpr size_t kMostBlocksPerChunk = (size_t{16} << 20) / sizeof(ViewerRowBlock);

}  // namespace

std::unique_ptr<ViewerRowArena> ViewerRowArena::ForFile(uint64_t fileLength, size_t parts) {
    // Each entry is kept twice, in its tab and in the tab of all entries, and each part
    // leaves a block of each tab partly filled.
    const uint64_t mostBlocks =
        2 * fileLength / kShortestEntryBytes / ViewerRowBlock::kRows + parts * kViewerTabCount;
    return std::unique_ptr<ViewerRowArena>(new ViewerRowArena(
        static_cast<size_t>(std::clamp<uint64_t>(mostBlocks, 1, kMostBlocksPerChunk))));
}

ViewerRowBlock* ViewerRowArena::TakeBlock() {
    const std::lock_guard lock(mutex);
    if (chunks.empty() || takenFromLast == blocksPerChunk) {
        // A file that grows while it is followed outgrows the chunks its first length asked
        // for: they double, so that their number stays small however many rows come.
        if (!chunks.empty()) blocksPerChunk = std::min(2 * blocksPerChunk, kMostBlocksPerChunk);
        try {
            // Not zeroed: a slot is read only once a row was written into it.
            chunks.push_back(std::make_unique_for_overwrite<ViewerRowBlock[]>(blocksPerChunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        takenFromLast = 0;
    }
    return &chunks.back()[takenFromLast++];
}
