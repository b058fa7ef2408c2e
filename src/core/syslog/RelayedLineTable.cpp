/*
 * Counts relayed lines by fingerprint and sender, so that a copy coming back from another sender
 * can be told and used up. Both operations search the ways of a single set and judge expiry by the
 * time passed in, so no sweep of old slots is needed.
 */
#include "core/syslog/RelayedLineTable.h"

#include <functional>
#include <limits>

uint64_t RelayedLineTable::Fingerprint(std::string_view line) {
    // std::hash is only sure to repeat within one run of the program, so a fingerprint must not be
    // stored or sent elsewhere.
    return std::hash<std::string_view>{}(line);
}

RelayedLineTable::Slot* RelayedLineTable::SetOf(uint64_t fingerprint) {
    if (entries.empty()) entries.resize(kSets * kWays);
    return &entries[(fingerprint % kSets) * kWays];
}

void RelayedLineTable::Remember(uint64_t fingerprint, Sender from, int64_t nowMs) {
    Slot* set = SetOf(fingerprint);
    // A free or expired slot is taken first, else the one that would expire soonest.
    const auto keepsLongest = [nowMs](const Slot& slot) {
        return Live(slot, nowMs) ? slot.expiresMs : std::numeric_limits<int64_t>::min();
    };
    Slot* place = set;
    for (size_t way = 0; way < kWays; ++way) {
        Slot& slot = set[way];
        if (Live(slot, nowMs) && slot.fingerprint == fingerprint && slot.from == from) {
            ++slot.copies;
            slot.expiresMs = nowMs + kWindowMs;
            return;
        }
        if (keepsLongest(slot) < keepsLongest(*place)) place = &slot;
    }
    *place = Slot{fingerprint, nowMs + kWindowMs, from, 1};
}

bool RelayedLineTable::TakeReturning(uint64_t fingerprint, Sender from, int64_t nowMs) {
    if (entries.empty()) return false;
    Slot* set = SetOf(fingerprint);
    for (size_t way = 0; way < kWays; ++way) {
        Slot& slot = set[way];
        if (Live(slot, nowMs) && slot.fingerprint == fingerprint && slot.from != from) {
            // At zero copies the slot is no longer live, and Remember may take it.
            --slot.copies;
            return true;
        }
    }
    return false;
}
