#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/viewer/ViewerRowBlock.h"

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
