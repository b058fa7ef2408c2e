/*
 * Copies the atomic counters one by one into a plain struct. Counts may move between two loads, so
 * the fields need not agree with each other.
 */
#include "core/stream/StreamCounters.h"

StreamCounts StreamCounters::Snapshot() const {
    constexpr auto kOrder = std::memory_order_relaxed;
    return {.connections = connections.load(kOrder),
            .lines = lines.load(kOrder),
            .refused = refused.load(kOrder),
            .cutFrames = cutFrames.load(kOrder),
            .brokenFrames = brokenFrames.load(kOrder),
            .idleCloses = idleCloses.load(kOrder),
            .handshakeFailures = handshakeFailures.load(kOrder),
            .lostLines = lostLines.load(kOrder)};
}
