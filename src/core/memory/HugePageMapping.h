#pragma once

#include <cstddef>

// Anonymous memory that asks for huge pages: it starts on a huge page boundary and is
// advised to be backed by them. A first touch of each small page costs more than using it
// on some machines, virtual ones above all; a huge page is one touch for 512 of them. The
// pages become memory only when first written, so a mapping sized for the worst case costs
// address space only.
class HugePageMapping {
  public:
    // Memory is backed by a huge page only where one lies whole inside the mapping.
    static constexpr size_t kHugePageBytes = size_t{2} << 20;

    // No memory at all.
    HugePageMapping() = default;
    // `bytes` of zeroed memory; empty (null data) when the address space cannot be had.
    explicit HugePageMapping(size_t bytes);
    HugePageMapping(HugePageMapping&& other) noexcept;
    HugePageMapping& operator=(HugePageMapping&& other) noexcept;
    ~HugePageMapping();

    char* Data() const { return data; }
    size_t Size() const { return size; }

  private:
    char* data = nullptr;
    size_t size = 0;
};
