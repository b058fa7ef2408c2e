#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// The memory that holds the row index of one loaded file: fixed blocks of line starts, taken
// by the scanning threads as they fill them.
//
// It is one anonymous mapping as large as the most rows the file can hold, which costs only
// address space: a page becomes memory when a row is first written into it. The mapping asks
// for huge pages, since a first touch of each small page costs more than scanning it on
// some machines, virtual ones above all.
class ViewerRowArena {
  public:
    static constexpr size_t kRowsPerBlock = 4096;

    // Room for every row of a file of `fileLength` bytes scanned in `parts` parts; null when
    // the address space cannot be had.
    static std::unique_ptr<ViewerRowArena> ForFile(uint64_t fileLength, unsigned parts);

    ~ViewerRowArena();
    ViewerRowArena(const ViewerRowArena&) = delete;
    ViewerRowArena& operator=(const ViewerRowArena&) = delete;

    // A fresh block of kRowsPerBlock rows. Safe to call from several threads at once.
    uint32_t* TakeBlock();

  private:
    ViewerRowArena(void* mapping, size_t blocks) : mapping(mapping), blocks(blocks) {}

    void* mapping;
    size_t blocks;
    std::atomic<size_t> taken{0};
};
