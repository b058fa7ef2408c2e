/*
 * Collects lines in one batch and passes it on when the next line might not fit or when Hand is
 * called. A line is counted once it is in the batch; if the hand-over then drops that batch, the
 * loss is counted there and not here.
 */
#include "core/stream/StreamBatchFiller.h"

StreamBatchFiller::StreamBatchFiller(DatagramHandover& handover, std::function<void()> wakeGui,
                                     StreamCounters& counters)
    : handover_(handover), wakeGui_(std::move(wakeGui)), counters_(counters) {}

void StreamBatchFiller::Add(std::string_view line, const StreamSender& sender,
                            LineTransport transport, int64_t receivedMs) {
    // An IPv6 sender's address goes in beside the line.
    if (!batch_.HasRoomFor(1, line.size() + sizeof(Ipv6Bytes))) Hand();
    // Hand leaves the batch empty even when it was dropped, so this fails only for a line too long
    // for an empty batch or when no memory can be mapped.
    if (AddToBatch(line, sender, transport, receivedMs)) {
        counters_.lines.fetch_add(1, std::memory_order_relaxed);
    } else {
        counters_.lostLines.fetch_add(1, std::memory_order_relaxed);
    }
}

bool StreamBatchFiller::AddToBatch(std::string_view line, const StreamSender& sender,
                                   LineTransport transport, int64_t receivedMs) {
    if (sender.ipv6) {
        return batch_.AddFromIpv6(line, sender.address, sender.port, receivedMs, transport);
    }
    return batch_.Add(line, sender.ipv4, sender.port, receivedMs, transport);
}

void StreamBatchFiller::Hand() {
    if (batch_.Empty()) return;
    // Push returns true only when no wake-up is pending, so several batches in a row cost one
    // wake-up.
    if (handover_.Push(batch_)) wakeGui_();
}
