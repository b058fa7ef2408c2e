#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "syslog/DatagramBatch.h"

// The one place the receive thread and the GUI thread share: batches of raw datagrams in
// arrival order. It is bounded so that a GUI that cannot keep up costs counted datagrams,
// not unbounded memory, and it asks for one wake-up of the GUI thread at a time.
class DatagramHandover {
  public:
    explicit DatagramHandover(size_t maxDatagrams);

    // Called by the receive thread. Returns true when the GUI thread must be woken; false
    // when a wake-up is already on its way. A batch that does not fit is dropped and counted.
    bool Push(DatagramBatch&& batch);

    // Called by the GUI thread after a wake-up. Returns false, and re-arms the wake-up, once
    // nothing is left.
    bool Take(DatagramBatch& batch);

    uint64_t Overflowed() const;

  private:
    mutable std::mutex mutex_;
    std::deque<DatagramBatch> batches_;
    size_t queuedDatagrams_ = 0;
    const size_t maxDatagrams_;
    bool wakePending_ = false;
    uint64_t overflowed_ = 0;
};
