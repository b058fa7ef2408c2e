#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A block of rows of one tab: each row's line start and its check value (LineCheck). Line
// starts are kept as the distance from the row before, two bytes, with the full start at the
// head of each group of rows, so that a row costs four bytes and finding its start adds up
// the distances of at most one group. A row whose line lies 64 KiB or more after the row
// before opens the next group; the rest of its group stays unused, which a file pays only
// where its entries lie that far apart.
struct ViewerRowBlock {
    static constexpr size_t kRows = 4096;
    static constexpr size_t kRowsPerGroup = 64;
    static constexpr size_t kGroups = kRows / kRowsPerGroup;
    static constexpr uint32_t kLongestStep = UINT16_MAX;

    // The line start of the first row of each group.
    uint32_t groupStarts[kGroups];
    // The distance of each row's line start from the row before; unused at a group's head.
    uint16_t steps[kRows];
    uint16_t checks[kRows];

    static bool IsGroupHead(size_t slot) { return slot % kRowsPerGroup == 0; }

    // The line start of the row at `slot`.
    uint32_t LineStart(size_t slot) const {
        const size_t head = slot - slot % kRowsPerGroup;
        uint32_t start = groupStarts[head / kRowsPerGroup];
        for (size_t s = head + 1; s <= slot; ++s) start += steps[s];
        return start;
    }
};

// The memory that holds the row index of one loaded file: fixed blocks of rows, taken by the
// scanning threads as they fill them. It is allocated a chunk at a time as rows are found, so
// that memory and address space follow the rows a file holds and never its length: a file
// of gigabytes without entries costs nothing here. Small pages: a chunk's memory then ends
// where its rows do, and where fresh huge pages are slow to come by (bench/README.md) they
// cost more than they save.
class ViewerRowArena {
  public:
    // An arena for the rows of a file of `fileLength` bytes scanned in `parts` parts; its
    // chunks are no larger than such a file can fill, so a small file maps little.
    static std::unique_ptr<ViewerRowArena> ForFile(uint64_t fileLength, size_t parts);

    // A fresh block; null when no memory can be had for it. Safe to call from several
    // threads at once.
    ViewerRowBlock* TakeBlock();

  private:
    explicit ViewerRowArena(size_t blocksPerChunk) : blocksPerChunk(blocksPerChunk) {}

    size_t blocksPerChunk;
    // A block is taken once per ViewerRowBlock::kRows rows: a lock costs nothing next to the
    // rows.
    std::mutex mutex;
    std::vector<std::unique_ptr<ViewerRowBlock[]>> chunks;
    // Blocks taken from the last chunk.
    size_t takenFromLast = 0;
};
