#include "core/syslog/DatagramHandover.h"

#include <algorithm>

namespace {

// Enough to cover the batches in flight while the GUI thread keeps up, and the one it is
// reading; more would only hold memory after a burst.
constexpr size_t kMaxSpares = 5;

}  // namespace

// The division rounds down, so a maxBytes below one batch's capacity lets nothing be queued.
DatagramHandover::DatagramHandover(size_t maxDatagrams, size_t maxBytes)
    : maxDatagrams_(maxDatagrams), maxBatches_(maxBytes / DatagramBatch::kCapacityBytes) {}

bool DatagramHandover::Push(DatagramBatch& batch) {
    if (batch.Empty()) return false;
    std::lock_guard lock(mutex_);
    if (!Enqueue(batch)) {
        overflowed_ += batch.Count();
        batch.Clear();
        return false;
    }
    if (wakePending_) return false;
    wakePending_ = true;
    return true;
}

bool DatagramHandover::Enqueue(DatagramBatch& batch) {
    const size_t count = batch.Count();
    if (queuedDatagrams_ + count > maxDatagrams_) return false;
    if (!batches_.empty() && batches_.back().Append(batch)) {
        batch.Clear();
    } else if (batches_.size() < maxBatches_) {
        batches_.push_back(std::move(batch));
        batch = SpareOrNew();
    } else {
        return false;
    }
    queuedDatagrams_ += count;
    UpdateLevel();
    return true;
}

bool DatagramHandover::Take(DatagramBatch& batch) {
    size_t missingSpares = 0;
    {
        std::lock_guard lock(mutex_);
        if (batches_.empty()) {
            wakePending_ = false;
            return false;
        }
        batch = std::move(batches_.front());
        batches_.pop_front();
        queuedDatagrams_ -= batch.Count();
        UpdateLevel();
        // The batch taken comes back as a spare once read: counted now, so that it is kept
        // rather than a fresh page made ahead of it and the returning one unmapped.
        missingSpares = kMaxSpares - std::min(kMaxSpares, spares_.size() + 1);
    }
    PrepareSpares(missingSpares);
    return true;
}

// The receive thread used spares faster than batches came back: fresh ones are made here, so
// that their page faults and zeroing cost the GUI thread, which has the hand-over to fall
// behind into, and not the receive thread, which has only the kernel's buffer.
void DatagramHandover::PrepareSpares(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        DatagramBatch spare;
        if (!spare.Prepare()) return;
        Recycle(std::move(spare));
    }
}

void DatagramHandover::UpdateLevel() {
    const size_t batches = batches_.size();
    Fill fill = Fill::Filling;
    if (queuedDatagrams_ * 2 >= maxDatagrams_ || batches * 2 >= maxBatches_) {
        fill = Fill::Crowded;
    } else if (queuedDatagrams_ * 16 < maxDatagrams_ && batches * 16 < maxBatches_) {
        fill = Fill::Calm;
    }
    level_.store(fill, std::memory_order_relaxed);
}

void DatagramHandover::Recycle(DatagramBatch&& batch) {
    batch.Clear();
    std::lock_guard lock(mutex_);
    if (spares_.size() < kMaxSpares) spares_.push_back(std::move(batch));
}

DatagramBatch DatagramHandover::SpareOrNew() {
    if (spares_.empty()) return DatagramBatch();
    DatagramBatch batch = std::move(spares_.back());
    spares_.pop_back();
    return batch;
}

void DatagramHandover::CountLost(uint64_t datagrams) {
    std::lock_guard lock(mutex_);
    overflowed_ += datagrams;
}

uint64_t DatagramHandover::Overflowed() const {
    std::lock_guard lock(mutex_);
    return overflowed_;
}
