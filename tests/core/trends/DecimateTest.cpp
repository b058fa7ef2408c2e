/*
 * Checks that DecimateToColumns thins a line of points to a chart's width and still shows its
 * shape. A made-up day of 17,280 reports is thinned; the test then sorts the whole and the thinned
 * points into columns itself and compares each column's first, last, lowest and highest. The other
 * tests cover single outliers, input that comes back unthinned and points outside the range.
 */
#include "core/trends/Decimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int64_t kStart = 1'700'000'000'000;
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int64_t kReportMs = 5000;

// A day of reports every 5 s, a noisy wave, with one spike and one dip that a thinned line
// must still show.
std::vector<ChartPoint> DayOfReports() {
    // The fixed seed makes each call build the same day, so the tests can compare points across
    // calls.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-5, 5);
    std::vector<ChartPoint> points;
    for (int64_t t = kStart; t < kStart + kDayMs; t += kReportMs) {
        points.push_back(
            {t, 100 + 50 * std::sin(static_cast<double>(t - kStart) / 3.6e6) + noise(random)});
    }
    // The wave with its noise stays between 45 and 155, so these two are the day's highest and
    // lowest.
    points[5000].value = 10'000;
    points[12000].value = -500;
    return points;
}

int ColumnOf(int64_t timeMs, int64_t fromMs, int64_t toMs, int columns) {
    // A point at toMs itself computes to one past the last column: with 900 columns it gives 900
    // and is held to 899. toMs must be greater than fromMs, or the division fails or turns the
    // order round.
    return std::min<int>(columns - 1,
                         static_cast<int>((timeMs - fromMs) * columns / (toMs - fromMs)));
}

TEST(Decimate, EveryColumnKeepsItsFirstLowestHighestAndLastInTimeOrder) {
    const std::vector<ChartPoint> day = DayOfReports();
    const int64_t from = day.front().timeMs, to = day.back().timeMs;
    // Even 1920 columns leave about 9 reports to each, more than the four that may stay, so each
    // width needs thinning.
    for (int columns : {1, 7, 900, 1920}) {
        const std::vector<ChartPoint> thin = DecimateToColumns(day, from, to, columns);
        EXPECT_LE(thin.size(), static_cast<size_t>(columns) * 4) << columns;
        EXPECT_TRUE(std::is_sorted(thin.begin(), thin.end(), [](auto& a, auto& b) {
            return a.timeMs < b.timeMs;
        })) << columns;
        EXPECT_EQ(thin.front(), day.front());
        EXPECT_EQ(thin.back(), day.back());

        // What each column must show, worked out from the whole line.
        std::map<int, std::vector<ChartPoint>> whole, kept;
        for (const ChartPoint& p : day) whole[ColumnOf(p.timeMs, from, to, columns)].push_back(p);
        for (const ChartPoint& p : thin) kept[ColumnOf(p.timeMs, from, to, columns)].push_back(p);
        // Must stop the test: for a column missing from the thinned line, kept[column] would
        // insert an empty list, and front() on that is undefined.
        ASSERT_EQ(kept.size(), whole.size()) << columns;
        for (auto& [column, points] : whole) {
            const std::vector<ChartPoint>& shown = kept[column];
            auto byValue = [](auto& a, auto& b) { return a.value < b.value; };
            EXPECT_EQ(shown.front(), points.front()) << column;
            EXPECT_EQ(shown.back(), points.back()) << column;
            // Only values are compared, as several points may share the lowest one.
            EXPECT_EQ(std::min_element(shown.begin(), shown.end(), byValue)->value,
                      std::min_element(points.begin(), points.end(), byValue)->value);
            EXPECT_EQ(std::max_element(shown.begin(), shown.end(), byValue)->value,
                      std::max_element(points.begin(), points.end(), byValue)->value);
        }
    }
}

TEST(Decimate, SpikeAndDipSurvive) {
    const std::vector<ChartPoint> day = DayOfReports();
    const std::vector<ChartPoint> thin =
        DecimateToColumns(day, day.front().timeMs, day.back().timeMs, 900);
    EXPECT_NE(std::find(thin.begin(), thin.end(), day[5000]), thin.end());
    EXPECT_NE(std::find(thin.begin(), thin.end(), day[12000]), thin.end());
}

TEST(Decimate, LinesThatFitOrRangesWithoutWidthComeBackWhole) {
    const std::vector<ChartPoint> few = {{kStart, 1}, {kStart + 10, 3}, {kStart + 20, 2}};
    EXPECT_EQ(DecimateToColumns(few, kStart, kStart + 20, 900), few);
    EXPECT_TRUE(DecimateToColumns({}, kStart, kStart + 20, 900).empty());

    const std::vector<ChartPoint> day = DayOfReports();
    // No width, a reversed range and no columns: each leaves no columns to sort points into, so
    // the line must come back unchanged.
    EXPECT_EQ(DecimateToColumns(day, kStart, kStart, 900), day);
    EXPECT_EQ(DecimateToColumns(day, kStart + kDayMs, kStart, 900), day);
    EXPECT_EQ(DecimateToColumns(day, kStart, kStart + kDayMs, 0), day);
}

TEST(Decimate, PointsOutsideTheRangeFallIntoTheEdgeColumns) {
    // The view's range may lag the newest point by a report; nothing may be lost or reordered.
    std::vector<ChartPoint> points;
    for (int i = 0; i < 100; ++i) points.push_back({kStart + i * 1000, static_cast<double>(i % 7)});
    // Each column spans 20 s, and the first also takes the ten points before the range. Four
    // columns of at most four points give the limit of 16.
    const std::vector<ChartPoint> thin =
        DecimateToColumns(points, kStart + 10'000, kStart + 90'000, 4);
    EXPECT_EQ(thin.front(), points.front());
    EXPECT_EQ(thin.back(), points.back());
    EXPECT_LE(thin.size(), 16u);
}

}  // namespace
