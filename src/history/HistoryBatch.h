#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryLineView.h"

// Lines handed to the history writer together: their texts side by side in one buffer, each
// line a small record of its numbers and of where its texts end. Gathering a line copies its
// bytes once and, in a batch that has grown before and came back for reuse, allocates
// nothing; the writer reads the lines in place.
class HistoryBatch {
  public:
    void Add(const HistoryLineView& line);
    size_t Lines() const { return records.size(); }
    bool Empty() const { return records.empty(); }
    // Lines it holds before its records grow.
    size_t Capacity() const { return records.capacity(); }
    // Makes room beforehand, so that a fresh batch does not copy itself as it grows.
    void Reserve(size_t lines, size_t textBytes);
    // Valid until the batch is changed.
    HistoryLineView Line(size_t index) const;
    // Keeps the first `lines` lines, drops the others.
    void KeepFirst(size_t lines);
    // Empty again, its buffers kept for the next lines.
    void Clear();

  private:
    enum Field { kRouter, kSender, kTime, kHost, kText, kFields };
    struct Record {
        int64_t receivedMs;
        // Where each text ends in `bytes`; each starts where the one before it ends, the first
        // where the line before ends.
        size_t ends[kFields];
        int32_t senderPort;
        int32_t facility;
        int32_t severity;
        int32_t category;
        bool relayed;
    };

    size_t StartOf(size_t index) const { return index == 0 ? 0 : records[index - 1].ends[kText]; }

    std::string bytes;
    std::vector<Record> records;
};
