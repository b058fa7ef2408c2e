#include "core/viewer/ViewerRowArena.h"

#include <algorithm>

#include "core/viewer/ViewerTabId.h"

namespace {

// An entry line holds four field starts, four field ends and its CR LF at least.
constexpr uint64_t kShortestEntryBytes = 10;
// Eight huge pages, nearly full.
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
        HugePageMapping chunk(blocksPerChunk * sizeof(ViewerRowBlock));
        if (chunk.Data() == nullptr) return nullptr;
        chunks.push_back(std::move(chunk));
        takenFromLast = 0;
    }
    return reinterpret_cast<ViewerRowBlock*>(chunks.back().Data() +
                                             takenFromLast++ * sizeof(ViewerRowBlock));
}
