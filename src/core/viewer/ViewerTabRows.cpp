#include "viewer/ViewerTabRows.h"

#include <algorithm>

bool ViewerTabRows::StartBlock(ViewerRowArena& arena) {
    uint32_t* const block = arena.TakeBlock();
    if (block == nullptr) return false;
    blocks.push_back({block, Count()});
    next = block;
    limit = block + ViewerRowArena::kRowsPerBlock;
    return true;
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
