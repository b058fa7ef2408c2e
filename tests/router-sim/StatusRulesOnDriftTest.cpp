// The status rules fed with the simulator's drifting line figures, through the same parsing
// as the monitor's. Its SNR margins wander a few decibels about a middle of 9 to 19 dB, so
// each router's limit is put halfway through its own day's range, where the margin crosses
// it both ways.
#include <gtest/gtest.h>

#include <algorithm>

#include "StatusDrift.h"
#include "SyslogLineMaker.h"
#include "core/rules/StatusRuleWatch.h"
#include "core/store/StatusParser.h"
#include "core/syslog/SyslogLineParser.h"

namespace {

constexpr double kDay = 86'400;
constexpr int kRouters = 16;
constexpr int kEverySeconds = 5;

struct Crossings {
    int down = 0;  // from 6 dB or more to below
    int up = 0;
};

// Halfway between the lowest and the highest margin of the router's day, off the whole
// decibels the simulator reports.
double LimitWithin(const StatusDrift& drift) {
    int lowest = 1000, highest = 0;
    for (int second = 0; second < kDay; second += kEverySeconds) {
        lowest = std::min(lowest, drift.At(second).snrMargin);
        highest = std::max(highest, drift.At(second).snrMargin);
    }
    return (lowest + highest) / 2 + 0.5;
}

TEST(StatusRulesOnDriftTest, AnSnrMarginCrossingTheLimitStartsAndEndsTheRuleEachTime) {
    bool crossedBothWays = false;
    for (int index = 0; index < kRouters; ++index) {
        SyslogLineMaker maker(index, 11, 200);
        const StatusDrift drift(11, index, kRouters, kDay, 0);
        const double limit = LimitWithin(drift);
        StatusRuleWatch watch({StatusWatch::SnrMarginBelow, limit, {}});
        RouterStatus status;
        Crossings seen, told;
        std::optional<bool> below;
        for (int second = 0; second < kDay; second += kEverySeconds) {
            const StatusNumbers numbers = drift.At(second);
            const std::string time = SyslogLineMaker::TimeStamp(0, second);
            const std::string adsl = maker.AdslStatus(time, numbers);
            if (adsl.empty()) break;  // this router has no ADSL line
            for (const std::string& line : {maker.GeneralStatus(time, numbers), adsl}) {
                SyslogEntry entry;
                ASSERT_TRUE(ParseSyslogLine(line, entry));
                ParseStatusText(entry.text, status);
            }
            const bool nowBelow = numbers.snrMargin < limit;
            if (below && nowBelow != *below) ++(nowBelow ? seen.down : seen.up);
            if (!below && nowBelow) ++seen.down;
            below = nowBelow;
            const StatusRuleWatch::Change change = watch.Update("rtr", status);
            if (change == StatusRuleWatch::Change::Started) ++told.down;
            if (change == StatusRuleWatch::Change::Ended) ++told.up;
        }
        EXPECT_EQ(told.down, seen.down) << "router " << index;
        EXPECT_EQ(told.up, seen.up) << "router " << index;
        crossedBothWays |= seen.down > 0 && seen.up > 0;
    }
    // The drift must actually cross the limit for the test to say anything.
    EXPECT_TRUE(crossedBothWays);
}

}  // namespace
