#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/forward/ForwardBatch.h"

// Hands batches of accepted lines from the GUI thread to the forwarding thread. Bounded in
// bytes: a batch that does not fit is counted as lost, never waited for, so the window never
// waits on a slow disk or server.
class ForwardHandover {
  public:
    static constexpr size_t kDefaultLimitBytes = 64u << 20;
    explicit ForwardHandover(size_t limitBytes = kDefaultLimitBytes) : limitBytes(limitBytes) {}

    // Takes the batch's lines (the batch is left empty). True when the forwarding thread must
    // be woken: nothing was waiting before and no wake-up is on its way.
    bool Push(ForwardBatch& batch);
    // All waiting batches, oldest first; the next Push wakes again.
    std::vector<ForwardBatch> Take();
    uint64_t Lost() const;  // lines that did not fit

  private:
    mutable std::mutex mutex;
    std::vector<ForwardBatch> waiting;
    size_t waitingBytes = 0;
    size_t limitBytes;
    uint64_t lost = 0;
    bool wakePending = false;
};
