#pragma once

#include <cstdint>

// What the stream listeners did, as read at one moment.
struct StreamCounts {
    uint64_t connections = 0;        // open now
    uint64_t lines = 0;              // handed over, in all
    uint64_t refused = 0;            // connections turned away: too many in all or from one address
    uint64_t cutFrames = 0;          // frames longer than the longest kept, cut there
    uint64_t brokenFrames = 0;       // counted frames the connection ended in the middle of
    uint64_t idleCloses = 0;         // connections closed for bringing no line for too long
    uint64_t handshakeFailures = 0;  // TLS connections that ended before their handshake did
    uint64_t lostLines = 0;          // lines no memory could be had for

    bool operator==(const StreamCounts&) const = default;
};
