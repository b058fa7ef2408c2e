#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/ViewerRowArena.h"

// The entries of one viewer tab from one file, in file order, each kept as no more than the
// offset where its line starts and a check value of its line: the texts stay in the file
// until a row is drawn. The offsets
// fill blocks of an arena, so a million rows cost a few megabytes and are never copied.
class ViewerTabRows {
  public:
    // False when the arena had no memory for the row.
    [[nodiscard]] bool Add(uint32_t lineStart, uint16_t check, ViewerRowArena& arena) {
        if (next == limit && !StartBlock(arena)) return false;
        uint32_t* const block = limit - ViewerRowArena::kRowsPerBlock;
        ViewerRowArena::Checks(block)[next - block] = check;
        *next++ = lineStart;
        return true;
    }

    // Puts the rows of a later part of the file after these. The block being filled stays
    // partly filled; a later Add starts a new one.
    void Append(ViewerTabRows&& later);

    size_t Count() const;
    // The line start of the entry at `index`, counted in file order.
    uint32_t LineStart(size_t index) const;
    // The LineCheck of that entry's line.
    uint16_t Check(size_t index) const;

  private:
    struct Block {
        uint32_t* rows;
        // The index of its first row.
        size_t first;
    };

    bool StartBlock(ViewerRowArena& arena);
    const Block& BlockOf(size_t index) const;

    std::vector<Block> blocks;
    // The free part of the block being filled; both null when none is.
    uint32_t* next = nullptr;
    uint32_t* limit = nullptr;
    // The count while no block is being filled.
    size_t settledCount = 0;
};
