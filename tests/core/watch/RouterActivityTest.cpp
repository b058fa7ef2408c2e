#include "core/watch/RouterActivity.h"

#include <gtest/gtest.h>

#include <vector>

#include "LocalTime.h"

namespace {

using Change = RouterActivity::Change;

// An arbitrary moment in milliseconds; the interval and silence tests depend on differences from
// it alone.
constexpr int64_t kStart = 1'800'000'000'000;
constexpr int64_t kSecond = 1000;

// Status reports at `times` seconds after kStart.
RouterActivity ReportedAt(const std::vector<int64_t>& times) {
    RouterActivity activity;
    for (int64_t t : times) activity.OnStatusReport(kStart + t * kSecond);
    return activity;
}

// One interval needs two reports, so 0 and 30 are the least that give a value.
TEST(RouterActivityInterval, NoneBeforeTwoReports) {
    EXPECT_EQ(ReportedAt({}).UsualStatusIntervalMs(), std::nullopt);
    EXPECT_EQ(ReportedAt({0}).UsualStatusIntervalMs(), std::nullopt);
    EXPECT_EQ(ReportedAt({0, 30}).UsualStatusIntervalMs(), 30 * kSecond);
}

// The gaps are 30, 30, 60, 30, 5, 25 and 30 s. Their mean is also 30, but four of the seven are
// exactly 30, while the missed report makes the 60 and the extra one splits a 30 into 5 and 25.
TEST(RouterActivityInterval, OneMissedOrExtraReportLeavesIt) {
    // 90 is missing; 155 is one more.
    EXPECT_EQ(ReportedAt({0, 30, 60, 120, 150, 155, 180, 210}).UsualStatusIntervalMs(),
              30 * kSecond);
}

TEST(RouterActivityInterval, ReportsSentTogetherAreOne) {
    // A general and a line report every 30 s, the second a little after the first.
    RouterActivity activity;
    for (int64_t t = 0; t < 150; t += 30) {
        activity.OnStatusReport(kStart + t * kSecond);
        // The gaps alternate between 150 ms and 29,850 ms. An exact 30 s comes out only if the
        // second report of a pair starts no interval of its own, yet the counter takes both: five
        // rounds of two make 10.
        activity.OnStatusReport(kStart + t * kSecond + 150);
    }
    EXPECT_EQ(activity.UsualStatusIntervalMs(), 30 * kSecond);
    EXPECT_EQ(activity.Counters().statusReports, 10u);
}

// Ten gaps of 30 s are followed by six of 10 s. The old ones are still the majority of all gaps,
// so the result can be 10 s only if the recent ones decide.
TEST(RouterActivityInterval, FollowsANewRhythm) {
    std::vector<int64_t> times;
    for (int64_t t = 0; t <= 300; t += 30) times.push_back(t);
    for (int64_t t = 310; t <= 360; t += 10) times.push_back(t);
    EXPECT_EQ(ReportedAt(times).UsualStatusIntervalMs(), 10 * kSecond);
}

// Checks once a second from `fromMs` to `toMs` and returns the changes with their times.
struct SeenChange {
    int64_t atMs;
    Change change;
    bool operator==(const SeenChange&) const = default;
};

// The cast is needed because a scoped enum has no stream output of its own.
void PrintTo(const SeenChange& c, std::ostream* os) {
    *os << "{" << c.atMs << ", " << static_cast<int>(c.change) << "}";
}

// Leaves out Change::None, so comparing the whole list proves both when a change was told and that
// it was not told again. The activity is taken by non-const reference because Check changes it.
std::vector<SeenChange> CheckEverySecond(RouterActivity& activity, int64_t fromMs, int64_t toMs,
                                         int factor) {
    std::vector<SeenChange> seen;
    for (int64_t now = fromMs; now <= toMs; now += kSecond) {
        if (const Change change = activity.Check(now, factor); change != Change::None) {
            seen.push_back({now, change});
        }
    }
    return seen;
}

TEST(RouterActivitySilence, GoesSilentOnceAndComesBackOnce) {
    RouterActivity activity = ReportedAt({0, 30, 60, 90});
    const int64_t lastReport = kStart + 90 * kSecond;
    // Three intervals of 30 s.
    EXPECT_EQ(CheckEverySecond(activity, lastReport, lastReport + 300 * kSecond, 3),
              (std::vector<SeenChange>{{lastReport + 90 * kSecond, Change::WentSilent}}));
    EXPECT_TRUE(activity.Silent());

    const int64_t back = lastReport + 400 * kSecond;
    // A log line ends the silence as well as a status report does. The change itself is told by
    // the next Check, one second later, not by this call.
    activity.OnLogLine(LogCategory::Firewall, back);
    EXPECT_EQ(CheckEverySecond(activity, back + kSecond, back + 60 * kSecond, 3),
              (std::vector<SeenChange>{{back + kSecond, Change::CameBack}}));
    EXPECT_FALSE(activity.Silent());
    EXPECT_EQ(activity.LastHeardMs(), back);
}

TEST(RouterActivitySilence, HeardAgainBetweenChecksStillComesBack) {
    RouterActivity activity = ReportedAt({0, 30, 60});
    // The last report was at 60 s, so 140 s have passed, more than three intervals of 30 s.
    EXPECT_EQ(activity.Check(kStart + 200 * kSecond, 3), Change::WentSilent);
    activity.OnStatusReport(kStart + 201 * kSecond);
    // Long silent again by the next check: the return is told before the new silence.
    EXPECT_EQ(activity.Check(kStart + 1000 * kSecond, 3), Change::CameBack);
    // Same moment as the call before: one Check tells one change, so the new silence, 799 s after
    // the last report, needs a second call.
    EXPECT_EQ(activity.Check(kStart + 1000 * kSecond, 3), Change::WentSilent);
}

TEST(RouterActivitySilence, NeverShorterThanAMinute) {
    // Reports every 5 s: three intervals would be 15 s.
    RouterActivity activity = ReportedAt({0, 5, 10, 15});
    const int64_t lastReport = kStart + 15 * kSecond;
    EXPECT_EQ(activity.Check(lastReport + 59 * kSecond, 3), Change::None);
    EXPECT_EQ(activity.Check(lastReport + 60 * kSecond, 3), Change::WentSilent);
}

// The interval of 100 s is longer than the one-minute minimum, so the minimum cannot hide the
// factor: 99 s after the last report nothing is told, at 100 s the silence is.
TEST(RouterActivitySilence, FactorBelowOneCountsAsOne) {
    RouterActivity activity = ReportedAt({0, 100, 200});
    EXPECT_EQ(activity.Check(kStart + 299 * kSecond, 0), Change::None);
    EXPECT_EQ(activity.Check(kStart + 300 * kSecond, 0), Change::WentSilent);
}

// One status report gives no interval to multiply, so even a whole day without a sign of life
// counts as no silence.
TEST(RouterActivitySilence, NeverSilentBeforeItsRhythmIsKnown) {
    RouterActivity activity;
    activity.OnLogLine(LogCategory::Vpn, kStart);
    activity.OnStatusReport(kStart + kSecond);
    EXPECT_EQ(activity.Check(kStart + 86'400 * kSecond, 3), Change::None);
    EXPECT_FALSE(activity.Silent());
}

TEST(RouterActivitySkew, ReadsTheHeaderAtMostOnceASecond) {
    RouterActivity activity;
    const int64_t received = LocalMs(2026, 6, 1, 12, 0, 0);
    EXPECT_EQ(activity.ClockSkewSeconds(), std::nullopt);
    activity.OnHeaderTime("Jun  1 12:00:10", {}, received);
    EXPECT_EQ(activity.ClockSkewSeconds(), 10);
    activity.OnHeaderTime("Jun  1 12:00:20", {}, received + 999);
    EXPECT_EQ(activity.ClockSkewSeconds(), 10);
    activity.OnHeaderTime("Jun  1 12:00:21", {}, received + 1000);
    EXPECT_EQ(activity.ClockSkewSeconds(), 20);
    // A line whose header cannot be read leaves the skew unknown, not stale.
    activity.OnHeaderTime("garbage", {}, received + 2000);
    EXPECT_EQ(activity.ClockSkewSeconds(), std::nullopt);
}

// A line that carries its stamp in full is judged by it: a clock a year behind, or one in
// another zone, shows as it is, where the header time alone would hide the year and
// assume this machine's zone.
TEST(RouterActivitySkew, AFullStampCountsItsYearAndZone) {
    const int64_t received = 1'798'737'000'000;  // 2026-12-31T17:10:00Z
    const struct {
        const char* stamp;
        std::optional<int64_t> skew;
    } cases[] = {
        {"2026-12-31T17:10:00.400Z", 0},
        {"2026-12-31T19:10:05+02:00", 5},
        {"2025-12-31T17:10:00Z", -365 * 86'400},
        {"2026-13-01T00:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        RouterActivity activity;
        activity.OnHeaderTime("Dec 31 17:10:00", c.stamp, received);
        EXPECT_EQ(activity.ClockSkewSeconds(), c.skew) << c.stamp;
    }
}

TEST(RouterActivitySkew, LooksAgainWhenTheMonitorsClockWentBack) {
    RouterActivity activity;
    const int64_t received = LocalMs(2026, 6, 1, 12, 0, 0);
    activity.OnHeaderTime("Jun  1 12:00:00", {}, received);
    activity.OnHeaderTime("Jun  1 12:00:00", {}, received - 3600 * kSecond);
    EXPECT_EQ(activity.ClockSkewSeconds(), 3600);
}

}  // namespace
