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

const ViewerTabRows::Block& ViewerTabRows::BlockOf(size_t index) const {
    // The last block whose first row is at or before `index`.
    const auto after =
        std::upper_bound(blocks.begin(), blocks.end(), index,
                         [](size_t i, const Block& block) { return i < block.first; });
    return *(after - 1);
}

uint32_t ViewerTabRows::LineStart(size_t index) const {
    const Block& block = BlockOf(index);
    return block.rows[index - block.first];
}

uint16_t ViewerTabRows::Check(size_t index) const {
    const Block& block = BlockOf(index);
    return ViewerRowArena::Checks(block.rows)[index - block.first];
}
