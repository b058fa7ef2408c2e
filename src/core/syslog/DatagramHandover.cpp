#include "syslog/DatagramHandover.h"

DatagramHandover::DatagramHandover(size_t maxDatagrams) : maxDatagrams_(maxDatagrams) {}

bool DatagramHandover::Push(DatagramBatch&& batch) {
    if (batch.Empty()) return false;
    std::lock_guard lock(mutex_);
    if (queuedDatagrams_ + batch.Count() > maxDatagrams_) {
        overflowed_ += batch.Count();
        return false;
    }
    queuedDatagrams_ += batch.Count();
    batches_.push_back(std::move(batch));
    if (wakePending_) return false;
    wakePending_ = true;
    return true;
}

bool DatagramHandover::Take(DatagramBatch& batch) {
    std::lock_guard lock(mutex_);
    if (batches_.empty()) {
        wakePending_ = false;
        return false;
    }
    batch = std::move(batches_.front());
    batches_.pop_front();
    queuedDatagrams_ -= batch.Count();
    return true;
}

uint64_t DatagramHandover::Overflowed() const {
    std::lock_guard lock(mutex_);
    return overflowed_;
}
