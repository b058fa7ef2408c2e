#pragma once

#include <cstddef>

#include "core/types/SyslogEntryView.h"

// The memory one entry holds in a LogList, counted against the memory budget. It is the
// same for an entry when it comes and when it goes, so that the budget's running total is
// the sum over the entries held, whatever blocks they share.
namespace entry_footprint {

// What the allocator adds to each allocation: its header and the rounding to 16 bytes.
constexpr size_t kAllocationOverhead = 16;
// An entry's slot in its list (LogList checks that its slot is this size).
constexpr size_t kSlot = 20;
// A deque keeps its slots in chunks of as many as fit in 512 bytes, each chunk an allocation
// with a pointer in the deque's map; the chunk's slots share these and its unused end.
constexpr size_t kDequeChunk = 512;
constexpr size_t kSlotsPerChunk = kDequeChunk / kSlot;
constexpr size_t kSlotShare = (kAllocationOverhead + sizeof(void*) + kDequeChunk -
                               kSlotsPerChunk * kSlot + kSlotsPerChunk - 1) /
                              kSlotsPerChunk;
// The bytes lie in blocks of many entries each: the unused end of each block, the parts of a
// list's oldest and newest blocks not in use, and what the allocator adds to each block come
// to about a sixteenth of the bytes.
constexpr size_t kBlockShareDivisor = 16;

// An entry whose texts, back to back, take `bytes`.
constexpr size_t OfBytes(size_t bytes) {
    return kSlot + kSlotShare + bytes + bytes / kBlockShareDivisor;
}

}  // namespace entry_footprint

// An entry from its list's own sender.
inline size_t EntryFootprint(const SyslogEntryView& entry) {
    return entry_footprint::OfBytes(entry.time.size() + entry.host.size() + entry.text.size());
}
