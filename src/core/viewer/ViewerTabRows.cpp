#include "core/viewer/ViewerTabRows.h"

#include <algorithm>

bool ViewerTabRows::StartBlock(ViewerRowArena& arena) {
    uint32_t* const block = arena.TakeBlock();
    if (block == nullptr) return false;
    blocks.push_back({block, count});
    next = block;
    limit = block + ViewerRowArena::kRowsPerBlock;
    return true;
}

ViewerTabRows ViewerTabRows::Continuation() const {
    ViewerTabRows later;
    later.next = next;
    later.limit = limit;
    return later;
}

void ViewerTabRows::Append(ViewerTabRows&& later) {
    for (const Block& block : later.blocks) blocks.push_back({block.rows, count + block.first});
    count += later.count;
    // A part that found nothing, and so took no block, leaves the block being filled as it was.
    if (later.next != nullptr) {
        next = later.next;
        limit = later.limit;
    }
    later = {};
}

std::vector<ViewerTabRows::Block>::const_iterator ViewerTabRows::BlockIterator(size_t index) const {
    // The last block whose first row is at or before `index`.
    return std::upper_bound(blocks.begin(), blocks.end(), index,
                            [](size_t i, const Block& block) { return i < block.first; }) -
           1;
}

uint32_t ViewerTabRows::LineStart(size_t index) const {
    const auto block = BlockIterator(index);
    return block->rows[index - block->first];
}

uint16_t ViewerTabRows::Check(size_t index) const {
    const auto block = BlockIterator(index);
    return ViewerRowArena::Checks(block->rows)[index - block->first];
}
