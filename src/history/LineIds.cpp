/*
 * Hands out ids counting up within a millisecond, asking for used ones only on entering a
 * millisecond that may hold some.
 */
#include "history/LineIds.h"

#include <algorithm>

#include "history/HistorySchema.h"

void LineIds::ContinueAfter(std::optional<int64_t> newest) {
    lastMs = -1;
    newestMs = newest ? HistorySchema::ReceivedMs(*newest) : -1;
}

std::optional<int64_t> LineIds::Next(int64_t receivedMs) {
    const int64_t ms = std::clamp<int64_t>(receivedMs, 0, HistorySchema::kLatestMs);
    if (ms != lastMs) {
        lastMs = ms;
        nextId = HistorySchema::FirstIdAt(ms);
        if (ms <= newestMs) {
            const std::optional<int64_t> used = newestIn(nextId, HistorySchema::FirstIdAt(ms + 1));
            if (used) nextId = *used + 1;
        }
        newestMs = std::max(newestMs, ms);
    }
    // Also true when the newest used id was the millisecond's last: nextId then already belongs to
    // the next one.
    if (nextId >= HistorySchema::FirstIdAt(ms + 1)) return std::nullopt;
    return nextId++;
}
