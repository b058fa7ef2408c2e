#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/trends/Decimate.h"

class StatusHistory;

// The values the Trends tab draws, each as a line of its own.
enum class TrendValue { WanTx, WanRx, LanTx, LanRx, SnrMargin, Attenuation };
constexpr int kTrendValueCount = 6;

// A line cut where the router restarted: no stroke joins one piece to the next.
using TrendSegments = std::vector<std::vector<ChartPoint>>;

struct TrendLines {
    // The times of the first and the last point; both 0 when there is none.
    int64_t fromMs = 0, toMs = 0;
    std::array<TrendSegments, kTrendValueCount> lines;

    const TrendSegments& Of(TrendValue value) const { return lines[static_cast<int>(value)]; }
    // Whether any report gave a value of the ADSL line: routers without one leave them out.
    bool HasAdslLine() const {
        return !Of(TrendValue::SnrMargin).empty() || !Of(TrendValue::Attenuation).empty();
    }
};

// The history's points from `fromMs` on, one line per value. A restart starts a new piece of
// every line; a value the report did not give is left out, its neighbours joined.
TrendLines SplitTrendLines(const StatusHistory& history, int64_t fromMs);
