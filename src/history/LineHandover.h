#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "history/HistoryBatch.h"

// Hands lines from the window's thread to the history writer, a batch at a time. Bounded: a
// line that does not fit is counted and refused at once, so that the window never waits for
// the disk. The room left is read without the lock, so that a full hand-over refuses a line
// before the window has copied anything of it.
class LineHandover {
  public:
    explicit LineHandover(size_t limit) : limit(limit) {}

    // How many more lines it takes now: none while closed or full.
    size_t Room() const { return room.load(std::memory_order_relaxed); }
    // Takes the batch's lines while open, as many as there is room for; those beyond are
    // refused and counted. The lines taken.
    size_t Push(HistoryBatch&& batch);
    // Counts, while open, lines refused before they were gathered: Room() had none for them.
    void Refuse(uint64_t lines);
    // Waits up to `wait`, or until Close(); then gives every waiting batch, oldest first.
    // `closed` tells whether the hand-over was closed: no line comes after these.
    std::vector<HistoryBatch> Take(std::chrono::milliseconds wait, bool& closed);
    // Gives written batches back, emptied: Spare() hands them out again. As many are kept as
    // hold the lines they held (two at least), none once closed.
    void Recycle(std::vector<HistoryBatch>&& batches);
    // An empty batch, one that came back when there is one: its buffers have grown already.
    HistoryBatch Spare();
    // Opens for lines again, its counts at zero.
    void Open();
    // Refuses further lines and ends the writer's wait.
    void Close();

    uint64_t Taken() const { return taken.load(std::memory_order_relaxed); }
    // Refused because full.
    uint64_t Refused() const { return refused.load(std::memory_order_relaxed); }

  private:
    // Called with the lock held.
    void SetRoom() { room.store(open ? limit - waitingLines : 0, std::memory_order_relaxed); }

    mutable std::mutex mutex;
    std::condition_variable closing;
    std::vector<HistoryBatch> waiting;
    std::vector<HistoryBatch> spares;
    size_t waitingLines = 0;
    const size_t limit;
    // Changed under the lock; Refuse() and Room() read them without it.
    std::atomic<bool> open{false};
    std::atomic<size_t> room{0};
    std::atomic<uint64_t> taken{0};
    std::atomic<uint64_t> refused{0};
};
