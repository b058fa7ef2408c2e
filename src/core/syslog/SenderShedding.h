#pragma once

#include <cstdint>

#include "core/syslog/DatagramHandover.h"
#include "core/syslog/KnownSenders.h"

// What the receive thread keeps when the GUI thread cannot take everything. Once the
// hand-over is crowded, datagrams from senders the monitor did not know well before its
// backlog began are shed, so that the routers it files keep their lines whatever else
// floods the port. "Well before" matters: a flood of valid lines from many forged senders
// puts the first of them into the store within milliseconds, and they must not earn a place
// that way. Shedding goes on until the backlog has been worked off to calm, so that a flood
// does not slip in each time the hand-over dips below the mark; and an overload is over only
// once the hand-over has not been crowded for kSettleMs: a sustained flood, shed until calm
// and crowding it again a moment later, is one overload, and its senders never grow old
// enough to be kept.
class SenderShedding {
  public:
    // How long before the backlog began a sender must have been known to be kept.
    static constexpr int64_t kTenureMs = 1000;
    static constexpr int64_t kSettleMs = 10'000;

    explicit SenderShedding(const KnownSenders& known) : known(known) {}

    // Once per read from the kernel, with the hand-over's fill and the steady clock.
    void Update(DatagramHandover::Fill fill, int64_t nowMs);

    // Per datagram: true when it must be shed. A burst mostly comes from one sender, so the
    // last answer is kept until the next Update: a flood costs one look-up per sender change.
    bool Sheds(uint32_t senderIpv4) {
        if (!shedding) return false;
        if (senderIpv4 != lastSender) {
            lastSender = senderIpv4;
            lastSheds = known.KnownSince(senderIpv4) > keptUpTo;
        }
        return lastSheds;
    }
    bool Shedding() const { return shedding; }

  private:
    const KnownSenders& known;
    int64_t lastCalmMs = 0;
    // Long enough ago that the first crowding begins an overload.
    int64_t lastCrowdedMs = -2 * kSettleMs;
    int64_t keptUpTo = 0;
    bool shedding = false;
    // 0.0.0.0 sends nothing, so no answer is kept at first.
    uint32_t lastSender = 0;
    bool lastSheds = false;
};
