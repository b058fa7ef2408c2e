#pragma once

#include <cstddef>

// Anonymous memory that asks for huge pages. A first touch of each small page costs more than
// using it on some machines, virtual ones above all; a huge page is one touch for 512 of them.
// On Linux the mapping starts on a huge page boundary and is advised to be backed by them; its
// pages become memory only when first written, so a mapping sized for the worst case costs
// address space only. On Windows it has large pages where the process may lock memory, which
// are memory whole from the start, and otherwise small ones, committed whole at once: charged
// against memory and page file, but memory only when first written.
class HugePageMapping {
  public:
    // On Linux, memory is backed by a huge page only where one lies whole inside the mapping.
    static constexpr size_t kHugePageBytes = size_t{2} << 20;

    // No memory at all.
    HugePageMapping() = default;
    // `bytes` of zeroed memory, rounded up to whole small pages; empty (null data) when the
    // memory cannot be had.
    explicit HugePageMapping(size_t bytes);
    HugePageMapping(HugePageMapping&& other) noexcept;
    HugePageMapping& operator=(HugePageMapping&& other) noexcept;
    ~HugePageMapping();

    char* Data() const { return data; }
    size_t Size() const { return size; }

  private:
    // Whole small pages, so that what the system gives back is too.
    static size_t InWholeSmallPages(size_t bytes) { return (bytes + 4095) & ~size_t{4095}; }

    char* data = nullptr;
    size_t size = 0;
};
