#include "viewer/ViewerTabRows.h"

#include <algorithm>

void ViewerTabRows::StartBlock(ViewerRowArena& arena) {
    const size_t first = Count();
    next = arena.TakeBlock();
    limit = next + ViewerRowArena::kRowsPerBlock;
    blocks.push_back({next, first});
}

void ViewerTabRows::Append(ViewerTabRows&& later) {
    const size_t before = Count();
    for (const Block& block : later.blocks) blocks.push_back({block.rows, before + block.first});
    settledCount = before + later.Count();
    next = limit = nullptr;
    later = {};
}

size_t ViewerTabRows::Count() const {
    if (next == nullptr) return settledCount;
    return blocks.back().first + static_cast<size_t>(next - blocks.back().rows);
}

uint32_t ViewerTabRows::LineStart(size_t index) const {
    // The last block whose first row is at or before `index`.
    const auto after =
        std::upper_bound(blocks.begin(), blocks.end(), index,
                         [](size_t i, const Block& block) { return i < block.first; });
    const Block& block = *(after - 1);
    return block.rows[index - block.first];
}
