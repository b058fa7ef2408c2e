/*
 * Checks when a simulated router last restarted: once per period, with the routers spread over it
 * so that no two restart together.
 */
#include "RestartSchedule.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RestartScheduleTest, LatestStartOfTheFirstRouter) {
    // The first router restarts at whole multiples of the period: 1000 seconds hold 16 full
    // periods of 60, so the last start is 960.
    const RestartSchedule schedule(60, 0, 4);
    struct Case {
        double seconds;
        double lastStart;
    };
    const Case cases[] = {
        {0, 0}, {59.9, 0}, {60, 60}, {119.9, 60}, {120, 120}, {1000, 960},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(schedule.LastStart(c.seconds), c.lastStart) << c.seconds;
}

TEST(RestartScheduleTest, RoutersRestartAtTheirOwnTimesWithinOnePeriod) {
    constexpr int kRouters = 5;
    std::set<double> firstRestarts;
    for (int k = 0; k < kRouters; ++k) {
        const RestartSchedule schedule(100, k, kRouters);
        // Just before the end of the second period each router has restarted exactly once, so this
        // is its first restart.
        const double first = schedule.LastStart(199.99);
        EXPECT_GE(first, 100) << k;
        EXPECT_LT(first, 200) << k;
        // Then once a period, never twice within one.
        EXPECT_DOUBLE_EQ(schedule.LastStart(first + 99.99), first) << k;
        EXPECT_DOUBLE_EQ(schedule.LastStart(first + 100), first + 100) << k;
        firstRestarts.insert(first);
    }
    EXPECT_EQ(firstRestarts.size(), static_cast<size_t>(kRouters));
}

TEST(RestartScheduleTest, NoPeriodMeansNoRestart) {
    const RestartSchedule schedule(0, 3, 8);
    EXPECT_EQ(schedule.LastStart(0), 0);
    EXPECT_EQ(schedule.LastStart(1e9), 0);
}

}  // namespace
