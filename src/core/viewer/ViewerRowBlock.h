#pragma once

#include <cstddef>
#include <cstdint>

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
