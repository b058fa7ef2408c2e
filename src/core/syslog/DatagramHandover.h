#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "core/syslog/DatagramBatch.h"

// The one place the receive thread and the GUI thread share: batches of raw datagrams in
// arrival order. It is bounded in datagrams and in the memory of its waiting batches, so
// that a GUI that cannot keep up costs counted datagrams, not unbounded memory, whatever the
// datagrams' sizes; and it asks for one wake-up of the GUI thread at a time. Batches the
// GUI thread is done with come back for reuse: fresh memory costs a page fault per page
// touched, more than receiving the datagrams that fill it.
class DatagramHandover {
  public:
    // How full it is: calm below a sixteenth of both bounds, crowded from half of either.
    enum class Fill : uint8_t { Calm, Filling, Crowded };

    // Each waiting batch holds a whole DatagramBatch::kCapacityBytes, however little of it
    // is filled; `maxBytes` bounds their sum.
    DatagramHandover(size_t maxDatagrams, size_t maxBytes);

    // Called by the receive thread; leaves `batch` empty, ready to fill again. Returns true
    // when the GUI thread must be woken; false when a wake-up is already on its way. A batch
    // that does not fit is dropped and counted. While the GUI thread has not come for the
    // last batch, a small one joins it instead of taking a page of its own.
    bool Push(DatagramBatch& batch);

    // Called by the GUI thread after a wake-up. Returns false, and re-arms the wake-up, once
    // nothing is left. Tops the spares up with batches whose memory is ready.
    bool Take(DatagramBatch& batch);

    // Called by the GUI thread with a batch it has read; keeps a few for the receive thread.
    void Recycle(DatagramBatch&& batch);

    // Called by the receive thread for datagrams it had no memory for.
    void CountLost(uint64_t datagrams);

    uint64_t Overflowed() const;

    // Any thread, without the lock: for the receive thread to decide what to shed.
    Fill Level() const { return level_.load(std::memory_order_relaxed); }

  private:
    DatagramBatch SpareOrNew();
    void PrepareSpares(size_t count);
    // Moves the datagrams into the queue when both bounds allow; false, leaving them, when not.
    bool Enqueue(DatagramBatch& batch);
    void UpdateLevel();

    mutable std::mutex mutex_;
    std::deque<DatagramBatch> batches_;
    std::vector<DatagramBatch> spares_;
    size_t queuedDatagrams_ = 0;
    const size_t maxDatagrams_;
    const size_t maxBatches_;
    bool wakePending_ = false;
    uint64_t overflowed_ = 0;
    std::atomic<Fill> level_{Fill::Calm};
};
