#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One value of a plotted line at a time, ms since the epoch.
struct ChartPoint {
    int64_t timeMs = 0;
    double value = 0;
    bool operator==(const ChartPoint&) const = default;
};

// Thins a line's points, in time order, to what `columns` pixel columns across
// [fromMs, toMs] can show: per column its first, lowest, highest and last point, in time
// order, so that the drawn line looks as the whole one would (peaks stay). Lines that are
// already that short, or a range with no width, come back whole.
std::vector<ChartPoint> DecimateToColumns(std::span<const ChartPoint> points, int64_t fromMs,
                                          int64_t toMs, int columns);
