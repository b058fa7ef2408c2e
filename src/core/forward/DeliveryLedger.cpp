#include "core/forward/DeliveryLedger.h"

void DeliveryLedger::Checkpoint(SpoolPosition position, uint64_t kernelBytesWritten) {
    checkpoints.push_back(Mark{position, kernelBytesWritten});
}

std::optional<SpoolPosition> DeliveryLedger::Acknowledged(uint64_t kernelBytesAcked) {
    std::optional<SpoolPosition> reached;
    while (!checkpoints.empty() && checkpoints.front().kernelBytes <= kernelBytesAcked) {
        reached = checkpoints.front().position;
        checkpoints.pop_front();
    }
    return reached;
}
