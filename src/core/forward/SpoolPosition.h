#pragma once

#include <cstdint>

// A place in the forwarding spool: the byte offset of a message in the spool's stream of
// records and the sequence number of that message. Both only grow.
struct SpoolPosition {
    uint64_t offset = 0;
    uint64_t sequence = 0;

    bool operator==(const SpoolPosition&) const = default;
    auto operator<=>(const SpoolPosition&) const = default;
};
