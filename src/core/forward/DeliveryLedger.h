#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "core/forward/SpoolPosition.h"

// Which forwarded messages the server's side of a stream connection has acknowledged, from
// the kernel's counts of the connection's bytes. After a write has been handed whole to the
// kernel, the messages up to a spool position are in the kernel once its count of bytes
// written is reached; they are acknowledged once its count of bytes acknowledged reaches the
// same number. Encryption may change how many bytes a message takes: only these checkpoints
// matter, never a message's own length.
class DeliveryLedger {
  public:
    // A new connection: forgets every checkpoint.
    void Reset() { checkpoints.clear(); }
    // Everything up to `position` is in the kernel once `kernelBytesWritten` bytes are.
    void Checkpoint(SpoolPosition position, uint64_t kernelBytesWritten);
    // The latest position whose bytes are all acknowledged, when one was reached since the last
    // call; its checkpoint and the ones before it are forgotten.
    std::optional<SpoolPosition> Acknowledged(uint64_t kernelBytesAcked);
    bool Empty() const { return checkpoints.empty(); }

  private:
    struct Mark {
        SpoolPosition position;
        uint64_t kernelBytes;
    };
    std::deque<Mark> checkpoints;
};
