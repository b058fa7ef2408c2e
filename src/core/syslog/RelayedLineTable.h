#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The lines this monitor relayed in the last two seconds, to know one that comes back round a
// ring of monitors (A -> B -> C -> A). The datagram names only its last relay, so nothing but
// the line itself survives a round; what tells a returning copy from a router's repeat is the
// way it came in. A line enters a ring from outside it (a router, or a monitor before the
// ring), but comes back from the ring's last monitor: a copy that arrives with a relay prefix
// from another sender than the one this monitor relayed the line from has been round. Along a
// chain every line reaches a monitor from the same sender each time, so repeats go on.
//
// Each relayed copy accounts for one returning copy, so a line relayed twice is let go only
// after two copies came back. Lines are kept by a 64-bit fingerprint in a fixed table of small
// sets: each look touches one set, and a full set forgets the line that would expire first.
class RelayedLineTable {
  public:
    static constexpr int64_t kWindowMs = 2000;

    // Who sent a datagram: its IPv4 address (host byte order) and UDP port.
    struct Sender {
        uint32_t address = 0;
        uint16_t port = 0;
        bool operator==(const Sender&) const = default;
    };

    static uint64_t Fingerprint(std::string_view line);

    // Notes that the line with this fingerprint, received from `from`, was relayed at `nowMs`
    // (milliseconds on a clock that never goes back).
    void Remember(uint64_t fingerprint, Sender from, int64_t nowMs);

    // True when the line, arriving at `nowMs` with a relay prefix from `from`, is one this
    // monitor relayed within the window from another sender: a copy come back round. That
    // relayed copy is then accounted for.
    bool TakeReturning(uint64_t fingerprint, Sender from, int64_t nowMs);

    // False until the first line is remembered: until then nothing can come back.
    bool RemembersAny() const { return !entries.empty(); }

  private:
    struct Slot {
        uint64_t fingerprint = 0;
        int64_t expiresMs = 0;
        Sender from;
        uint32_t copies = 0;  // relayed and not yet come back; 0 for a free slot
    };

    static constexpr size_t kWays = 8;
    static constexpr size_t kSets = 2048;

    Slot* SetOf(uint64_t fingerprint);
    static bool Live(const Slot& slot, int64_t nowMs) {
        return slot.copies > 0 && slot.expiresMs > nowMs;
    }

    std::vector<Slot> entries;  // kSets * kWays, made when the first line is relayed
};
