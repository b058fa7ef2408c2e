/*
 * Checks how the store sorts received lines into lists by priority, what it hands to a filed-line
 * sink, and how limits and clearing act on lists and views. A line goes in through Receive; the
 * tests then compare the router's own list, the view of the selected router and the sink's record.
 * Views show the router chosen with SelectRouter, so a test selects one before it looks at them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "StoreFakes.h"
#include "core/platform/IFiledLineSink.h"

namespace {

class FiledLines : public IFiledLineSink {
  public:
    // Address and text are copied into strings, because the lines are compared after the call that
    // passed the entry has returned.
    void Filed(const SyslogEntryView& entry, int category) override {
        lines.push_back({std::string(entry.address), std::string(entry.text), category});
    }
    struct Line {
        std::string address, text;
        int category;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
};

struct PriorityCase {
    int priority;
    std::optional<LogCategory> category;  // nothing: kept in no list
};

class Classification : public StoreTest, public testing::WithParamInterface<PriorityCase> {};

TEST_P(Classification, FacilityAndSeverityChooseTheList) {
    const PriorityCase& c = GetParam();
    FiledLines filed;
    store.SetFiledLineSink(&filed);
    Receive("10.0.0.1", 134, "first");  // create and display the router
    store.SelectRouter("10.0.0.1");
    Receive("10.0.0.1", c.priority, "probe", 1);
    // Every line is handed on with the list it went to, or none.
    const int category = c.category ? static_cast<int>(*c.category) : IFiledLineSink::kNoCategory;
    EXPECT_EQ(filed.lines, (std::vector<FiledLines::Line>{{"10.0.0.1", "first", 0},
                                                          {"10.0.0.1", "probe", category}}));
    const RouterRecord& router = store.Router(0);
    for (LogCategory category : kFileOrder) {
        const bool expected = c.category == category;
        // The newest text is compared, not just whether the list is empty, because the Firewall
        // list already holds "first". The emptiness check comes first so that front() is not
        // called on an empty list.
        EXPECT_EQ(!router.List(category).empty() && router.List(category).front().text == "probe",
                  expected)
            << static_cast<int>(category);
        EXPECT_EQ(View(category).Count() > 0 && View(category).rows.front().text == "probe",
                  expected);
    }
    EXPECT_EQ(router.relayed, 1);  // every entry sets the flag, kept or not
}

// A priority is facility * 8 + severity. 128 and 135 are facility 16 at severities 0 and 7, both
// Firewall. For facilities 17 and 18 the severity decides: 141 (17, 5) goes to Vpn but 142 (17, 6)
// to no list, while 150 (18, 6) goes to UserAccess but 149 (18, 5) to none.
INSTANTIATE_TEST_SUITE_P(
    Priorities, Classification,
    testing::Values(PriorityCase{128, LogCategory::Firewall},
                    PriorityCase{135, LogCategory::Firewall}, PriorityCase{141, LogCategory::Vpn},
                    PriorityCase{142, std::nullopt}, PriorityCase{150, LogCategory::UserAccess},
                    PriorityCase{158, LogCategory::Call}, PriorityCase{166, LogCategory::Wan},
                    PriorityCase{149, std::nullopt}, PriorityCase{173, std::nullopt},
                    PriorityCase{14, std::nullopt}, PriorityCase{190, std::nullopt}));

using FiledLineSink = StoreTest;

// What the store files is handed on, a full table's lines are not: they were never filed.
TEST_F(FiledLineSink, GetsTheLinesOfEveryRouterButNoneBeyondTheTable) {
    FiledLines filed;
    store.SetFiledLineSink(&filed);
    for (int r = 0; r < CRouterStore::kRouterSlots + 1; ++r) {
        Receive("10.0." + std::to_string(r / 200) + "." + std::to_string(r % 200), 174, "s");
    }
    EXPECT_EQ(filed.lines.size(), static_cast<size_t>(CRouterStore::kRouterSlots));
    EXPECT_EQ(filed.lines.back().category, IFiledLineSink::kNoCategory);  // a status report
    EXPECT_EQ(store.DroppedEntries(), 1u);
    store.SetFiledLineSink(nullptr);
    Receive("10.0.0.1", 134, "after");
    EXPECT_EQ(filed.lines.size(), static_cast<size_t>(CRouterStore::kRouterSlots));
}

using Limits = StoreTest;

TEST_F(Limits, ListAndViewKeepTheNewestEntries) {
    store.SetMaxMessages(3);
    Receive("10.0.0.1", 134, "A");
    store.SelectRouter("10.0.0.1");
    for (const char* text : {"B", "C", "D"}) Receive("10.0.0.1", 134, text);
    std::vector<std::string> list;
    for (const SyslogEntryView e : store.Router(0).firewallLog) list.emplace_back(e.text);
    EXPECT_EQ(list, (std::vector<std::string>{"D", "C", "B"}));
    EXPECT_EQ(View(LogCategory::Firewall).Texts(), list);
}

TEST_F(Limits, ZeroAndNegativeLimitsKeepNothing) {
    // The second round runs on the same store, so the router from the first is still there and
    // must still hold nothing.
    for (int limit : {0, -5}) {
        store.SetMaxMessages(limit);
        Receive("10.0.0.1", 134, "x");
        store.SelectRouter("10.0.0.1");
        Receive("10.0.0.1", 166, "y");
        store.ChangeMaxMessages(limit);
        EXPECT_TRUE(store.Router(0).firewallLog.empty());
        EXPECT_TRUE(store.Router(0).wanLog.empty());
        EXPECT_EQ(View(LogCategory::Wan).Count(), 0);
    }
}

TEST_F(Limits, LoweringTheLimitTrimsViewsNowAndListsOnTheirNextEntry) {
    for (int i = 0; i < 500; ++i) Receive("10.0.0.1", 134, std::to_string(i));
    for (int i = 0; i < 500; ++i) Receive("10.0.0.2", 134, std::to_string(i));
    store.SelectRouter("10.0.0.1");
    // Only the displayed view shrinks at once, from 500 rows to the newest 10, "499" first. The
    // other router's list stays at 500 until its next entry, which then cuts it to 10 in one go.
    store.ChangeMaxMessages(10);
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 10);
    EXPECT_EQ(View(LogCategory::Firewall).rows.front().text, "499");
    EXPECT_EQ(store.Router(1).firewallLog.size(), 500u);

    store.SelectRouter("10.0.0.2");
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 500);  // a refill is not trimmed
    Receive("10.0.0.2", 134, "next");
    EXPECT_EQ(store.Router(1).firewallLog.size(), 10u);
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 10);
    EXPECT_EQ(View(LogCategory::Firewall).rows.front().text, "next");
}

TEST_F(Limits, ClearingEmptiesTheListsButKeepsTheRouter) {
    Receive("10.0.0.1", 134, "x", 1);
    Receive("10.0.0.1", 158, "y", 1);
    store.ClearLogs("10.0.0.1");
    const RouterRecord& router = store.Router(0);
    EXPECT_EQ(router.ipAddress, "10.0.0.1");
    EXPECT_EQ(router.relayed, 1);
    for (LogCategory c : kFileOrder) EXPECT_TRUE(router.List(c).empty());
    // An address without a router is reported as an error. The exact comparison also shows that
    // the successful clear above reported nothing.
    store.ClearLogs("10.0.0.2");
    EXPECT_EQ(errors.reports, std::vector<std::string>{"Internal Error: Failed to clear items"});
}

}  // namespace
