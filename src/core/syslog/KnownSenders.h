#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

// The senders whose lines the monitor files, and since when, shared without a lock: the GUI
// thread notes a sender once the store holds its router (or it is a trusted relay), and the
// receive thread looks senders up per datagram while it must shed some. A fixed table of
// slots found by open addressing; nothing is ever removed, as the store never gives a router
// up, and a full table notes no more.
class KnownSenders {
  public:
    static constexpr size_t kSlots = 1024;
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

    // GUI thread only. Keeps the first time a sender was noted.
    void Note(uint32_t senderIpv4, int64_t nowMs);

    // Any thread: when `senderIpv4` was first noted (steady clock, ms), kNever if not.
    int64_t KnownSince(uint32_t senderIpv4) const;

  private:
    static size_t SlotOf(uint32_t senderIpv4);

    // 0 marks a free slot: no datagram comes from 0.0.0.0.
    std::array<std::atomic<uint32_t>, kSlots> addresses{};
    std::array<std::atomic<int64_t>, kSlots> since{};
};
