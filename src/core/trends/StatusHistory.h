#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/trends/HistoryBlock.h"
#include "core/trends/StatusPoint.h"
#include "core/trends/StatusSample.h"
#include "core/types/RouterStatus.h"

// One router's reports of the last 24 hours, in a compact ring.
//
// Points are coded into 4 KiB blocks (HistoryBlock: deltas as varints, 9 to 15 bytes a
// report every 5 s, by how much the values move); the newest point stays uncoded, since reports
// less than a second after it only update it. So a router keeps at most one point a second, times
// to 100 ms, WAN rates and ADSL speeds to the whole unit and decibels to a tenth; the LAN rates
// come from the exact counter rises. The oldest block goes once all its points are more than 24
// hours older than the newest, or when a router holds kMaxBlocks blocks (about 250 KiB, so 255
// routers stay under 64 MiB however often they report): a router that reports many times a
// second keeps less than a day.
class StatusHistory {
  public:
    static constexpr int64_t kKeptMs = 24LL * 60 * 60 * 1000;
    // Reports closer than this to the newest point update it rather than add one.
    static constexpr int64_t kPointSpacingMs = 1000;
    // A report this much older than the newest point means the clock was set back: the
    // history starts again rather than hold points out of order.
    static constexpr int64_t kClockSetBackMs = 60 * 1000;
    static constexpr size_t kMaxBlocks = 62;

    // Adds the router's status as it stands after a report received at `timeMs`; points more
    // than kKeptMs older than the newest go.
    void Add(int64_t timeMs, const RouterStatus& status);
    // The points received at `fromMs` or later, oldest first.
    void ForEach(int64_t fromMs, const std::function<void(const StatusPoint&)>& visit) const;
    size_t Count() const;
    // Heap bytes held, for the benchmark's bound.
    size_t MemoryBytes() const;
    // Changes with every Add: a view redraws only when it changed.
    uint64_t Version() const { return version; }

  private:
    using Counters = std::array<std::optional<uint64_t>, StatusSample::kLanCounters>;
    // A point's time and the LAN counters it was read with: what the next one is taken from.
    struct Mark {
        int64_t units = 0;
        Counters counters{};
    };

    void Clear();
    StatusSample SampleOf(int64_t units, const Counters& counters,
                          const RouterStatus& status) const;
    void Store(const StatusSample& sample);
    void DropExpired();
    void DropOldestBlock();

    std::vector<HistoryBlock> blocks;  // oldest first
    size_t storedCount = 0;
    // The point before the newest, if any: the newest's rates are taken from it.
    std::optional<Mark> before;
    std::optional<StatusSample> newest;
    Mark newestMark;
    uint64_t version = 0;
};
