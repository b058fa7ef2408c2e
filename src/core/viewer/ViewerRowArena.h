#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory/HugePageMapping.h"

// The memory that holds the row index of one loaded file: fixed blocks of line starts, each
// followed by the rows' check values (LineCheck), taken by the scanning threads as they fill
// them. It is sized for the most rows the file can hold
// and costs memory only where rows are written.
class ViewerRowArena {
  public:
    static constexpr size_t kRowsPerBlock = 4096;
    // Six bytes a row: its line start and its check value.
    static constexpr size_t kBlockBytes = kRowsPerBlock * (sizeof(uint32_t) + sizeof(uint16_t));

    // The check values of the block whose line starts are at `rows`.
    static uint16_t* Checks(uint32_t* rows) {
        return reinterpret_cast<uint16_t*>(rows + kRowsPerBlock);
    }

    // Room for every row of a file of `fileLength` bytes scanned in `parts` parts; null when
    // the address space cannot be had.
    static std::unique_ptr<ViewerRowArena> ForFile(uint64_t fileLength, size_t parts);

    // A fresh block of kRowsPerBlock rows. Safe to call from several threads at once.
    uint32_t* TakeBlock();

  private:
    ViewerRowArena(HugePageMapping memory, size_t blocks)
        : memory(std::move(memory)), blocks(blocks) {}

    HugePageMapping memory;
    size_t blocks;
    std::atomic<size_t> taken{0};
};
