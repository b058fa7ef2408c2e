/*
 * Checks a rate that swings around a mean once per period, and the running total of that rate, on
 * four curves with days of 7 to 86400 seconds. The tolerances grow with the mean, so one bound
 * suits means from 0.5 to 1200.
 */
#include "DailyCurve.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

struct CurveCase {
    double mean;
    double period;
    double phase;
    double harmonicPhase;
};

constexpr CurveCase kCurves[] = {
    {100, 300, 0, 0},
    {450, 60, 1.3, 4.1},
    {1200, 86400, std::numbers::pi, 2.2},
    {0.5, 7, 5.9, 0.4},
};

TEST(DailyCurveTest, RateStaysWithinItsBandOverSeveralDays) {
    for (const CurveCase& c : kCurves) {
        const DailyCurve curve(c.mean, c.period, c.phase, c.harmonicPhase);
        double lowest = curve.Rate(0);
        double highest = lowest;
        // 3000 steps of a thousandth of a period cover three days. For a mean of 1200 the rate
        // must stay within 420 and 1980.
        for (int step = 0; step <= 3000; ++step) {
            const double rate = curve.Rate(step * c.period / 1000);
            lowest = std::min(lowest, rate);
            highest = std::max(highest, rate);
        }
        EXPECT_GE(lowest, 0.35 * c.mean) << c.mean;
        EXPECT_LE(highest, 1.65 * c.mean) << c.mean;
        // A day has a shape: the busy hours are well above the quiet ones.
        EXPECT_GT(highest - lowest, 0.6 * c.mean) << c.mean;
    }
}

TEST(DailyCurveTest, TotalGrowsByTheRateAndStartsAtZero) {
    for (const CurveCase& c : kCurves) {
        const DailyCurve curve(c.mean, c.period, c.phase, c.harmonicPhase);
        EXPECT_NEAR(curve.Total(0), 0, 1e-9 * c.mean);
        // 1500 steps of a five-hundredth of a period are again three days.
        const double step = c.period / 500;
        for (int k = 0; k < 1500; ++k) {
            const double from = k * step;
            const double growth = curve.Total(from + step) - curve.Total(from);
            EXPECT_GT(growth, 0) << c.mean << " at " << from;
            // Over a short step the growth is the rate in its middle times the step.
            EXPECT_NEAR(growth / step, curve.Rate(from + step / 2), 1e-3 * c.mean)
                << c.mean << " at " << from;
        }
    }
}

TEST(DailyCurveTest, EachDayAddsTheMeanRateTimesTheDay) {
    for (const CurveCase& c : kCurves) {
        const DailyCurve curve(c.mean, c.period, c.phase, c.harmonicPhase);
        // Over a whole period the swings cancel out, whatever the phases.
        EXPECT_NEAR(curve.Total(3 * c.period) - curve.Total(2 * c.period), c.mean * c.period,
                    1e-6 * c.mean * c.period);
    }
}

}  // namespace
