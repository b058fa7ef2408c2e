/*
 * Turns each fill reading into the shedding switch and, when an overload begins, fixes the cut-off
 * time that Sheds compares senders with.
 */
#include "core/syslog/SenderShedding.h"

void SenderShedding::Update(DatagramHandover::Fill fill, int64_t nowMs) {
    lastSender = 0;
    if (fill == DatagramHandover::Fill::Calm) {
        lastCalmMs = nowMs;
        shedding = false;
        return;
    }
    if (fill != DatagramHandover::Fill::Crowded) return;
    if (!shedding && nowMs - lastCrowdedMs > kSettleMs) keptUpTo = lastCalmMs - kTenureMs;
    shedding = true;
    lastCrowdedMs = nowMs;
}
