#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/memory/HugePageMapping.h"

// The memory that holds the row index of one loaded file: fixed blocks of line starts, each
// followed by the rows' check values (LineCheck), taken by the scanning threads as they fill
// them. It is mapped a chunk at a time as rows are found, so that memory and address space
// follow the rows a file holds and never its length: a file of gigabytes without entries
// costs nothing here.
class ViewerRowArena {
  public:
    static constexpr size_t kRowsPerBlock = 4096;
    // Six bytes a row: its line start and its check value.
    static constexpr size_t kBlockBytes = kRowsPerBlock * (sizeof(uint32_t) + sizeof(uint16_t));

    // The check values of the block whose line starts are at `rows`.
    static uint16_t* Checks(uint32_t* rows) {
        return reinterpret_cast<uint16_t*>(rows + kRowsPerBlock);
    }

    // An arena for the rows of a file of `fileLength` bytes scanned in `parts` parts; its
    // chunks are no larger than such a file can fill, so a small file maps little.
    static std::unique_ptr<ViewerRowArena> ForFile(uint64_t fileLength, size_t parts);

    // A fresh block of kRowsPerBlock rows; null when no memory can be had for it. Safe to
    // call from several threads at once.
    uint32_t* TakeBlock();

  private:
    explicit ViewerRowArena(size_t blocksPerChunk) : blocksPerChunk(blocksPerChunk) {}

    size_t blocksPerChunk;
    // A block is taken once per kRowsPerBlock rows: a lock costs nothing next to the rows.
    std::mutex mutex;
    std::vector<HugePageMapping> chunks;
    // Blocks taken from the last chunk.
    size_t takenFromLast = 0;
};
