/*
 * Queues spool positions with the kernel byte count that confirms each, and takes them off the
 * front as acknowledgements arrive.
 */
#include "core/forward/DeliveryLedger.h"

void DeliveryLedger::Checkpoint(SpoolPosition position, uint64_t kernelBytesWritten) {
    checkpoints.push_back(Mark{position, kernelBytesWritten});
}

void DeliveryLedger::CheckpointEach(const std::vector<WrittenMessage>& messages,
                                    uint64_t kernelBytesWritten) {
    if (messages.empty()) return;
    // With 1000 bytes written and a last bytesToEnd of 300, the write began at 700; a message
    // ending at its byte 120 is marked 820.
    const uint64_t writeStart = kernelBytesWritten - messages.back().bytesToEnd;
    for (const WrittenMessage& message : messages) {
        Checkpoint(message.next, writeStart + message.bytesToEnd);
    }
}

std::optional<SpoolPosition> DeliveryLedger::Acknowledged(uint64_t kernelBytesAcked) {
    std::optional<SpoolPosition> reached;
    while (!checkpoints.empty() && checkpoints.front().kernelBytes <= kernelBytesAcked) {
        reached = checkpoints.front().position;
        checkpoints.pop_front();
    }
    return reached;
}
