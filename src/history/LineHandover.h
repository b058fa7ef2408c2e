#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "history/HistoryLine.h"

// Hands lines from the window's thread to the history writer. Bounded: a line that does not
// fit is counted and refused at once, so that the window never waits for the disk.
class LineHandover {
  public:
    explicit LineHandover(size_t limit) : limit(limit) {}

    // Takes the line while open and not full.
    bool Push(HistoryLine&& line);
    // Waits up to `wait`, or until Close(); then gives every waiting line, oldest first.
    // `closed` tells whether the hand-over was closed: no line comes after these.
    std::deque<HistoryLine> Take(std::chrono::milliseconds wait, bool& closed);
    // Opens for lines again, its counts at zero.
    void Open();
    // Refuses further lines and ends the writer's wait.
    void Close();

    uint64_t Taken() const;
    uint64_t Refused() const;  // refused because full

  private:
    mutable std::mutex mutex;
    std::condition_variable closing;
    // A deque: a long wait never moves the lines already waiting, as a growing vector
    // would while the window waits for the lock.
    std::deque<HistoryLine> waiting;
    size_t limit;
    bool open = false;
    uint64_t taken = 0;
    uint64_t refused = 0;
};
