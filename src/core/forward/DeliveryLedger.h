#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/forward/SpoolPosition.h"

// Which forwarded messages the server's side of a stream connection has acknowledged, from
// the kernel's counts of the connection's bytes. After a write has been handed whole to the
// kernel, the messages up to a spool position are in the kernel once its count of bytes
// written is reached; they are acknowledged once its count of bytes acknowledged reaches the
// same number. Encryption may change how many bytes a message takes: then only these
// checkpoints matter, never a message's own length. On a plain stream each message of a write
// gets one, so that a connection broken in the middle of a write sends again only the
// messages the server's side did not acknowledge, not the whole write.
class DeliveryLedger {
  public:
    // One message of a write on a plain stream: the position after it, and the write's bytes
    // up to and including its last one.
    struct WrittenMessage {
        SpoolPosition next;
        uint64_t bytesToEnd;
    };

    // A new connection: forgets every checkpoint.
    void Reset() { checkpoints.clear(); }
    // Everything up to `position` is in the kernel once `kernelBytesWritten` bytes are.
    void Checkpoint(SpoolPosition position, uint64_t kernelBytesWritten);
    // A whole write of `messages` in order, the last one ending the write, is in the kernel
    // once `kernelBytesWritten` bytes are: a checkpoint at each message's end.
    void CheckpointEach(const std::vector<WrittenMessage>& messages, uint64_t kernelBytesWritten);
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
