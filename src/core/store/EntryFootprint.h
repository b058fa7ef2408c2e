#pragma once

#include <cstddef>
#include <string>

#include "core/types/SyslogEntry.h"

// An estimate of the memory one entry holds in a log list, counted against the memory
// budget. It is taken at every filed entry, so it reads only the strings' capacities.
namespace entry_footprint {

// What the allocator adds to each allocation: its header and the rounding to 16 bytes.
constexpr size_t kAllocationOverhead = 16;
// A string this short lives inside the entry and holds no heap memory. Not constexpr: clang
// 14, which builds the fuzz targets, cannot evaluate a std::string at compile time.
inline const size_t kInlineCapacity = std::string().capacity();
// A deque keeps its entries in blocks of as many as fit in 512 bytes (at least one), each
// block an allocation with a pointer in the deque's map; the block's entries share these.
constexpr size_t kEntriesPerBlock = sizeof(SyslogEntry) < 512 ? 512 / sizeof(SyslogEntry) : 1;
constexpr size_t kDequeOverhead =
    (kAllocationOverhead + sizeof(void*) + kEntriesPerBlock - 1) / kEntriesPerBlock;

inline size_t HeapBytes(const std::string& s) {
    return s.capacity() > kInlineCapacity ? s.capacity() + 1 + kAllocationOverhead : 0;
}

}  // namespace entry_footprint

inline size_t EntryFootprint(const SyslogEntry& entry) {
    using namespace entry_footprint;
    return sizeof(SyslogEntry) + kDequeOverhead + HeapBytes(entry.time) + HeapBytes(entry.host) +
           HeapBytes(entry.text) + HeapBytes(entry.address);
}
