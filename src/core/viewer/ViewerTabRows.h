#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/viewer/ViewerRowArena.h"

// The entries of one viewer tab from one file, in file order, each kept as no more than where
// its line starts and a check value of its line: the texts stay in the file until a row is
// drawn. The rows fill blocks of an arena, four bytes a row, so a million rows cost a few
// megabytes and are never copied.
//
// A copy shares the blocks and sees the rows there were when it was made: rows added later
// go into places a copy never reads, so a worker may read a copy while the rows grow.
class ViewerTabRows {
  public:
    // False when the arena had no memory for the row.
    [[nodiscard]] bool Add(uint32_t lineStart, uint16_t check, ViewerRowArena& arena) {
        const bool groupHead = ViewerRowBlock::IsGroupHead(slot);
        if (block == nullptr || slot == ViewerRowBlock::kRows ||
            (!groupHead && lineStart - lastStart > ViewerRowBlock::kLongestStep)) {
            if (!StartGroup(arena)) return false;
        }
        if (ViewerRowBlock::IsGroupHead(slot)) {
            block->groupStarts[slot / ViewerRowBlock::kRowsPerGroup] = lineStart;
        } else {
            block->steps[slot] = static_cast<uint16_t>(lineStart - lastStart);
        }
        block->checks[slot++] = check;
        lastStart = lineStart;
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
    // order, block by block rather than looking each one up, until visit returns false.
    template <typename Visit>
    void VisitRows(size_t first, size_t end, Visit&& visit) const {
        if (first >= end) return;
        for (auto run = RunIterator(first); first < end; ++run) {
            // A run ends where the next begins: in another block, or at a later group.
            const size_t runEnd = run + 1 == runs.end() ? end : std::min(end, run[1].first);
            const ViewerRowBlock& rows = *run->block;
            size_t slot = run->slot + (first - run->first);
            uint32_t start = rows.LineStart(slot);
            for (;;) {
                if (!visit(first, start, rows.checks[slot])) return;
                if (++first == runEnd) break;
                ++slot;
                start = ViewerRowBlock::IsGroupHead(slot)
                            ? rows.groupStarts[slot / ViewerRowBlock::kRowsPerGroup]
                            : start + rows.steps[slot];
            }
        }
    }

  private:
    // Rows that lie one after the other in a block, from `slot` on.
    struct Run {
        ViewerRowBlock* block;
        size_t slot;
        // The index of its first row.
        size_t first;
    };

    // Makes room for a row that cannot follow in the group being filled: the next group of
    // the block, or a new block. False when the arena has no memory.
    bool StartGroup(ViewerRowArena& arena);
    std::vector<Run>::const_iterator RunIterator(size_t index) const;

    std::vector<Run> runs;
    // The block being filled and its next free slot; null when none is.
    ViewerRowBlock* block = nullptr;
    size_t slot = 0;
    // The line start of the last row added, which the next row's step is counted from.
    uint32_t lastStart = 0;
    size_t count = 0;
};
