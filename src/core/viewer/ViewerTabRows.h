#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/viewer/ViewerRowArena.h"

// The entries of one viewer tab from one file, in file order, each kept as no more than the
// offset where its line starts and a check value of its line: the texts stay in the file
// until a row is drawn. The offsets
// fill blocks of an arena, so a million rows cost a few megabytes and are never copied.
//
// A copy shares the blocks and sees the rows there were when it was made: rows added later
// go into places a copy never reads, so a worker may read a copy while the rows grow.
class ViewerTabRows {
  public:
    // False when the arena had no memory for the row.
    [[nodiscard]] bool Add(uint32_t lineStart, uint16_t check, ViewerRowArena& arena) {
        if (next == limit && !StartBlock(arena)) return false;
        uint32_t* const block = limit - ViewerRowArena::kRowsPerBlock;
        ViewerRowArena::Checks(block)[next - block] = check;
        *next++ = lineStart;
        ++count;
        return true;
    }

    // Rows to be found after these while these are read elsewhere: they fill the free part of
    // the last block first, so that rows that come a few at a time waste no block, and join
    // these with Append(). One continuation at a time, and these take no Add() meanwhile.
    ViewerTabRows Continuation() const;

    // Puts the rows of a later part of the file, or of a Continuation(), after these. Later
    // rows go on filling the block the later part was filling.
    void Append(ViewerTabRows&& later);

    size_t Count() const { return count; }
    // The line start of the entry at `index`, counted in file order.
    uint32_t LineStart(size_t index) const;
    // The LineCheck of that entry's line.
    uint16_t Check(size_t index) const;

    // Calls visit(index, lineStart, check) for the entries from `first` up to `end` in file
    // order, block by block rather than looking each one up.
    template <typename Visit>
    void VisitRows(size_t first, size_t end, Visit&& visit) const {
        if (first >= end) return;
        for (auto block = BlockIterator(first); first < end; ++block) {
            // A block may be partly filled when the rows of a later part follow it.
            const size_t blockEnd = block + 1 == blocks.end() ? end : std::min(end, block[1].first);
            const uint16_t* checks = ViewerRowArena::Checks(block->rows);
            for (; first < blockEnd; ++first) {
                const size_t at = first - block->first;
                if (!visit(first, block->rows[at], checks[at])) return;
            }
        }
    }

  private:
    struct Block {
        uint32_t* rows;
        // The index of its first row.
        size_t first;
    };

    bool StartBlock(ViewerRowArena& arena);
    std::vector<Block>::const_iterator BlockIterator(size_t index) const;

    std::vector<Block> blocks;
    // The free part of the block being filled; both null when none is.
    uint32_t* next = nullptr;
    uint32_t* limit = nullptr;
    size_t count = 0;
};
