#include "core/trends/Decimate.h"

#include <algorithm>

namespace {

// The points that fall into one column: the indexes of its first, lowest, highest and last.
struct ColumnPick {
    size_t first = 0, lowest = 0, highest = 0, last = 0;
};

int ColumnOf(int64_t timeMs, int64_t fromMs, int64_t toMs, int columns) {
    const int64_t clamped = std::clamp(timeMs, fromMs, toMs);
    // Scaled in long double: a day of ms times a few thousand columns still fits int64, but a
    // wild range handed in must not overflow.
    const auto column = static_cast<int64_t>(static_cast<long double>(clamped - fromMs) * columns /
                                             static_cast<long double>(toMs - fromMs));
    return static_cast<int>(std::min<int64_t>(column, columns - 1));
}

// Appends the column's picks in time order, each index once.
void AppendPick(const ColumnPick& pick, std::span<const ChartPoint> points,
                std::vector<ChartPoint>& out) {
    size_t picked[] = {pick.first, pick.lowest, pick.highest, pick.last};
    std::sort(std::begin(picked), std::end(picked));
    const size_t* end = std::unique(std::begin(picked), std::end(picked));
    for (const size_t* index = std::begin(picked); index != end; ++index) {
        out.push_back(points[*index]);
    }
}

}  // namespace

std::vector<ChartPoint> DecimateToColumns(std::span<const ChartPoint> points, int64_t fromMs,
                                          int64_t toMs, int columns) {
    constexpr size_t kPicksPerColumn = 4;
    if (columns <= 0 || toMs <= fromMs ||
        points.size() <= static_cast<size_t>(columns) * kPicksPerColumn) {
        return {points.begin(), points.end()};
    }
    std::vector<ChartPoint> out;
    out.reserve(static_cast<size_t>(columns) * kPicksPerColumn);
    ColumnPick pick;
    int column = ColumnOf(points[0].timeMs, fromMs, toMs, columns);
    for (size_t i = 1; i < points.size(); ++i) {
        const int next = ColumnOf(points[i].timeMs, fromMs, toMs, columns);
        if (next != column) {
            AppendPick(pick, points, out);
            pick = {i, i, i, i};
            column = next;
            continue;
        }
        pick.last = i;
        if (points[i].value < points[pick.lowest].value) pick.lowest = i;
        if (points[i].value > points[pick.highest].value) pick.highest = i;
    }
    AppendPick(pick, points, out);
    return out;
}
