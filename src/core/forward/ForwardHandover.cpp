/*
 * A byte-bounded queue behind one mutex: Push adds a batch or counts its lines as lost, and Take
 * swaps the whole queue out, resetting byte count and wake flag under the same lock.
 */
#include "core/forward/ForwardHandover.h"

#include <utility>

bool ForwardHandover::Push(ForwardBatch& batch) {
    if (batch.Empty()) return false;
    std::lock_guard lock(mutex);
    if (waitingBytes + batch.Bytes() > limitBytes) {
        lost += batch.Count();
        batch.Clear();
        return false;
    }
    waitingBytes += batch.Bytes();
    waiting.push_back(std::move(batch));
    // A moved-from string is valid but unspecified: make the caller's batch truly empty.
    batch.Clear();
    // Of several pushes before one Take, just the first accepted returns true.
    const bool wake = !wakePending;
    wakePending = true;
    return wake;
}

std::vector<ForwardBatch> ForwardHandover::Take() {
    std::lock_guard lock(mutex);
    std::vector<ForwardBatch> taken;
    taken.swap(waiting);
    waitingBytes = 0;
    wakePending = false;
    return taken;
}

uint64_t ForwardHandover::Lost() const {
    std::lock_guard lock(mutex);
    return lost;
}
