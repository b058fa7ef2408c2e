#include "core/trends/TrendLines.h"

#include <cmath>

#include "core/trends/StatusHistory.h"

namespace {

std::array<double, kTrendValueCount> ValuesOf(const StatusPoint& point) {
    return {point.wanTxRate, point.wanRxRate,   point.lanTxRate,
            point.lanRxRate, point.snrMarginDb, point.attenuationDb};
}

// A new piece only where the last one holds something: a restart right after another, or
// values missing since, leave no empty pieces behind.
void StartSegment(TrendSegments& line) {
    if (line.empty() || !line.back().empty()) line.emplace_back();
}

}  // namespace

TrendLines SplitTrendLines(const StatusHistory& history, int64_t fromMs) {
    TrendLines result;
    bool first = true;
    history.ForEach(fromMs, [&](const StatusPoint& point) {
        if (first) result.fromMs = point.timeMs;
        const std::array<double, kTrendValueCount> values = ValuesOf(point);
        for (int v = 0; v < kTrendValueCount; ++v) {
            TrendSegments& line = result.lines[v];
            if (first || point.newSegment) StartSegment(line);
            if (!std::isnan(values[v])) line.back().push_back({point.timeMs, values[v]});
        }
        result.toMs = point.timeMs;
        first = false;
    });
    // Lines whose last piece stayed empty lose it.
    for (TrendSegments& line : result.lines) {
        if (!line.empty() && line.back().empty()) line.pop_back();
    }
    return result;
}
