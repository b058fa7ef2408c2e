/*
 * Checks how a StatusRuleWatch turns a series of status reports into changes. Each report goes
 * through Update, which compares it with what the watch remembers of that router and answers
 * Started, Ended or None. The order of the reports therefore matters, and each case starts with a
 * new watch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/rules/StatusRuleWatch.h"

namespace {

using Change = StatusRuleWatch::Change;

RouterStatus Adsl(std::string state, std::string snr, std::string atten) {
    RouterStatus status;
    status.wan.ipAddress = "81.2.3.4";
    status.adsl.present = 1;
    status.adsl.state = std::move(state);
    status.adsl.snrMargin = std::move(snr);
    status.adsl.loopAtten = std::move(atten);
    return status;
}

// The ADSL part keeps its defaults, which the "no adsl line" case below relies on.
RouterStatus Wan(std::string address, std::string txRate = "", std::string rxRate = "") {
    RouterStatus status;
    status.wan.ipAddress = std::move(address);
    status.wan.txRate = std::move(txRate);
    status.wan.rxRate = std::move(rxRate);
    return status;
}

// Reports are given in order, and changes[i] is the answer expected to reports[i].
struct Case {
    const char* name;
    StatusCondition condition;
    std::vector<RouterStatus> reports;
    std::vector<Change> changes;
};

TEST(StatusRuleWatchTest, FiresWhenAConditionStartsAndSaysOnceWhenItEnds) {
    const Case cases[] = {
        {"snr below",
         {StatusWatch::SnrMarginBelow, 6, {}},
         {Adsl("SHOWTIME", "7", "30"), Adsl("SHOWTIME", "5.9", "30"), Adsl("SHOWTIME", "5", "30"),
          // A report that does not say leaves the state as it was.
          Adsl("SHOWTIME", "", "30"), Adsl("SHOWTIME", "6", "30")},
         {Change::None, Change::Started, Change::None, Change::None, Change::Ended}},
        {"attenuation above",
         {StatusWatch::AttenuationAbove, 40, {}},
         {Adsl("SHOWTIME", "7", "41"), Adsl("SHOWTIME", "7", "40")},
         {Change::Started, Change::Ended}},
        {"adsl not up",
         {StatusWatch::AdslNotUp, 0, {}},
         {Adsl("SHOWTIME", "7", "30"), Adsl("TRAINING", "", ""), Adsl("IDLE", "", ""),
          Adsl("showtime", "7", "30")},
         {Change::None, Change::Started, Change::None, Change::Ended}},
        {"wan down",
         {StatusWatch::WanDown, 0, {}},
         {Wan("81.2.3.4"), Wan(""), Wan("0.0.0.0"), Wan("81.2.3.4")},
         {Change::None, Change::Started, Change::None, Change::Ended}},
        // A change is told once; going down and back up with the same address is none.
        {"wan address changed",
         {StatusWatch::WanAddressChanged, 0, {}},
         {Wan("81.2.3.4"), Wan("81.2.3.4"), Wan("81.2.3.5"), Wan("81.2.3.5"), Wan(""),
          Wan("81.2.3.5"), Wan("81.2.3.6")},
         {Change::None, Change::None, Change::Started, Change::None, Change::None, Change::None,
          Change::Started}},
        {"tx rate above",
         {StatusWatch::TxRateAbove, 1000, {}},
         {Wan("a", "999"), Wan("a", "1001"), Wan("a", "junk"), Wan("a", "10")},
         {Change::None, Change::Started, Change::None, Change::Ended}},
        {"rx rate above",
         {StatusWatch::RxRateAbove, 1000, {}},
         {Wan("a", "5000", "1"), Wan("a", "5000", "2000")},
         {Change::None, Change::Started}},
        // Without ADSL the line values say nothing.
        {"no adsl line", {StatusWatch::SnrMarginBelow, 6, {}}, {Wan("81.2.3.4")}, {Change::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusRuleWatch watch(c.condition);
        // Checked first because the loop indexes both lists by the number of reports.
        ASSERT_EQ(c.reports.size(), c.changes.size());
        for (size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(watch.Update("rtr1", c.reports[i]), c.changes[i]) << "report " << i;
        }
    }
}

TEST(StatusRuleWatchTest, FollowsEachRouterApartAndOnlyTheOneItNames) {
    StatusRuleWatch every({StatusWatch::WanDown, 0, {}});
    EXPECT_EQ(every.Update("rtr1", Wan("")), Change::Started);
    EXPECT_EQ(every.Update("rtr2", Wan("1.1.1.1")), Change::None);
    EXPECT_EQ(every.Update("rtr2", Wan("")), Change::Started);
    // The reports of rtr2 have left the state of rtr1 as it was.
    EXPECT_TRUE(every.Holds("rtr1"));

    StatusRuleWatch one({StatusWatch::WanDown, 0, std::string("rtr2")});
    // The WAN is down here too, but the condition names rtr2, so a report from rtr1 is passed
    // over.
    EXPECT_EQ(one.Update("rtr1", Wan("")), Change::None);
    EXPECT_EQ(one.Update("rtr2", Wan("")), Change::Started);
}

}  // namespace
