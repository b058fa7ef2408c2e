#include "core/viewer/ViewerTabRows.h"

#include <algorithm>

bool ViewerTabRows::StartGroup(ViewerRowArena& arena) {
    constexpr size_t kGroup = ViewerRowBlock::kRowsPerGroup;
    if (block != nullptr) slot = (slot + kGroup - 1) / kGroup * kGroup;
    if (block == nullptr || slot == ViewerRowBlock::kRows) {
        ViewerRowBlock* const fresh = arena.TakeBlock();
        if (fresh == nullptr) return false;
        block = fresh;
        slot = 0;
    }
    runs.push_back({block, slot, count});
    return true;
}

ViewerTabRows ViewerTabRows::Continuation() const {
    // Its rows follow these in the same block, so the last run of these covers them.
    ViewerTabRows later;
    later.block = block;
    later.slot = slot;
    later.lastStart = lastStart;
    return later;
}

void ViewerTabRows::Append(ViewerTabRows&& later) {
    for (const Run& run : later.runs) runs.push_back({run.block, run.slot, count + run.first});
    count += later.count;
    // A part that found nothing, and so took no block, leaves the block being filled as it was.
    if (later.block != nullptr) {
        block = later.block;
        slot = later.slot;
        lastStart = later.lastStart;
    }
    later = {};
}

std::vector<ViewerTabRows::Run>::const_iterator ViewerTabRows::RunIterator(size_t index) const {
    // The last run whose first row is at or before `index`.
    return std::upper_bound(runs.begin(), runs.end(), index,
                            [](size_t i, const Run& run) { return i < run.first; }) -
           1;
}

uint32_t ViewerTabRows::LineStart(size_t index) const {
    const auto run = RunIterator(index);
    return run->block->LineStart(run->slot + (index - run->first));
}

uint16_t ViewerTabRows::Check(size_t index) const {
    const auto run = RunIterator(index);
    return run->block->checks[run->slot + (index - run->first)];
}
