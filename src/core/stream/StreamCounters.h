#pragma once

#include <atomic>
#include <cstdint>

#include "core/stream/StreamCounts.h"

// The stream listeners' counts, written by their thread and read by any other without a
// lock; each count is right on its own, the set a moment's view.
class StreamCounters {
  public:
    std::atomic<uint64_t> connections{0};
    std::atomic<uint64_t> lines{0};
    std::atomic<uint64_t> refused{0};
    std::atomic<uint64_t> cutFrames{0};
    std::atomic<uint64_t> brokenFrames{0};
    std::atomic<uint64_t> idleCloses{0};
    std::atomic<uint64_t> handshakeFailures{0};
    std::atomic<uint64_t> lostLines{0};

    StreamCounts Snapshot() const;
};
