#include "core/syslog/KnownSenders.h"

size_t KnownSenders::SlotOf(uint32_t senderIpv4) {
    // Fibonacci hashing spreads the neighbouring addresses of a LAN over the table.
    return (senderIpv4 * 2654435761u) >> (32 - 10);
}

void KnownSenders::Note(uint32_t senderIpv4, int64_t nowMs) {
    static_assert(kSlots == size_t{1} << 10);
    if (senderIpv4 == 0) return;
    for (size_t probe = 0, slot = SlotOf(senderIpv4); probe < kSlots;
         ++probe, slot = (slot + 1) % kSlots) {
        const uint32_t held = addresses[slot].load(std::memory_order_relaxed);
        if (held == senderIpv4) return;
        if (held != 0) continue;
        // The time first, so that a reader that finds the address finds its time too.
        since[slot].store(nowMs, std::memory_order_relaxed);
        addresses[slot].store(senderIpv4, std::memory_order_release);
        return;
    }
}

int64_t KnownSenders::KnownSince(uint32_t senderIpv4) const {
    if (senderIpv4 == 0) return kNever;
    for (size_t probe = 0, slot = SlotOf(senderIpv4); probe < kSlots;
         ++probe, slot = (slot + 1) % kSlots) {
        const uint32_t held = addresses[slot].load(std::memory_order_acquire);
        if (held == senderIpv4) return since[slot].load(std::memory_order_relaxed);
        if (held == 0) return kNever;
    }
    return kNever;
}
