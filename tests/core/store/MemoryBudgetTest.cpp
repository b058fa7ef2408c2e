#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFakes.h"
#include "core/memory/MemoryBudget.h"
#include "core/store/EntryFootprint.h"

namespace {

constexpr int kFirewall = 134;
constexpr int kWan = 166;

// A text of exactly `length` characters that starts with its number, so that entries of one
// length hold the same memory and each can be told apart.
std::string Numbered(int n, size_t length) {
    std::string text = std::to_string(n) + " ";
    text.resize(length, 'x');
    return text;
}

std::vector<std::string> TextsOf(const LogList& list) {
    std::vector<std::string> texts;
    for (const SyslogEntryView entry : list) texts.emplace_back(entry.text);
    return texts;
}

// The newest `count` of the texts Numbered(0..sent-1), newest first.
std::vector<std::string> Newest(int sent, size_t count, size_t length) {
    std::vector<std::string> texts;
    for (int n = sent - 1; n >= 0 && texts.size() < count; --n) {
        texts.push_back(Numbered(n, length));
    }
    return texts;
}

size_t Footprints(const LogList& list) {
    size_t bytes = 0;
    for (const SyslogEntryView entry : list) bytes += EntryFootprint(entry);
    return bytes;
}

class MemoryBudget : public StoreTest {
  protected:
    void Send(const std::string& address, int priority, int count, size_t length) {
        for (int n = 0; n < count; ++n) Receive(address, priority, Numbered(n, length));
    }

    // The running estimate must agree with the lists as they are, or the budget drifts.
    void ExpectEstimateMatchesLists() {
        size_t total = 0;
        for (int slot = 0; slot < store.RouterCount(); ++slot) {
            const RouterRecord& router = store.Router(slot);
            for (LogCategory c : kFileOrder) {
                EXPECT_EQ(router.ListBytes(c), Footprints(router.List(c)))
                    << router.ipAddress << " " << static_cast<int>(c);
                total += router.ListBytes(c);
            }
        }
        EXPECT_EQ(store.LogBytes(), total);
    }

    static size_t FootprintOfText(size_t length) {
        SyslogEntry entry = Entry("10.0.0.1", kFirewall, Numbered(0, length));
        return EntryFootprint(entry);
    }
};

TEST_F(MemoryBudget, EstimateFollowsAddsRecyclesTrimsAndClears) {
    store.SetMaxMessages(3);
    // Recycled entries keep their strings' storage, so lengths that shrink and grow again
    // change what a list holds without changing its count.
    for (size_t length : {10, 300, 20, 400, 5, 40}) {
        Receive("10.0.0.1", kFirewall, std::string(length, 'a'));
        ExpectEstimateMatchesLists();
    }
    Send("10.0.0.2", kWan, 2, 100);
    ExpectEstimateMatchesLists();

    store.ChangeMaxMessages(1);
    Receive("10.0.0.1", kFirewall, "after the limit was lowered");
    ASSERT_EQ(store.Router(0).firewallLog.size(), 1u);
    ExpectEstimateMatchesLists();

    store.ClearLogs("10.0.0.2");
    ExpectEstimateMatchesLists();
    EXPECT_EQ(store.LogBytes(), Footprints(store.Router(0).firewallLog));
    EXPECT_EQ(store.EarlyRemovedEntries(), 0u);
}

// The displayed router's long firewall lines outgrow the budget: its oldest lines go, its page
// keeps showing exactly its list, and the small lists beside it are left alone.
TEST_F(MemoryBudget, OldestEntriesOfTheLargestListGoFirst) {
    constexpr size_t kLong = 500;
    Send("10.0.0.2", kFirewall, 10, 30);
    Send("10.0.0.1", kWan, 10, 30);
    store.SelectRouter("10.0.0.1");
    const LogList otherRouter = store.Router(0).firewallLog;
    const LogList smallList = store.Router(1).wanLog;
    const size_t budget = store.LogBytes() + 40 * FootprintOfText(kLong);
    store.SetMemoryBudget(budget);

    Send("10.0.0.1", kFirewall, 100, kLong);
    const LogList& large = store.Router(1).firewallLog;
    EXPECT_LE(store.LogBytes(), budget);
    EXPECT_GE(large.size(), 30u);  // removal stops a little under the budget, not far below
    EXPECT_EQ(TextsOf(large), Newest(100, large.size(), kLong));
    EXPECT_EQ(store.EarlyRemovedEntries(), 100 - large.size());
    EXPECT_EQ(View(LogCategory::Firewall).Texts(), TextsOf(large));
    EXPECT_EQ(View(LogCategory::Wan).Count(), 10);
    EXPECT_EQ(store.Router(0).firewallLog, otherRouter);
    EXPECT_EQ(store.Router(1).wanLog, smallList);
    ExpectEstimateMatchesLists();
}

// Once the largest list is down to the size of the next, both give up entries in turn. The
// page shows a third router, whose many short lines hold less memory: it stays as it is.
TEST_F(MemoryBudget, ListsOfEqualSizeShrinkInTurnAndOtherPagesStay) {
    constexpr size_t kLong = 2000;
    Send("10.0.0.3", kFirewall, 100, 1);
    store.SelectRouter("10.0.0.3");
    Send("10.0.0.1", kFirewall, 60, kLong);
    Send("10.0.0.2", kFirewall, 30, kLong);
    const LogList shortLines = store.Router(0).firewallLog;

    store.SetMemoryBudget(Footprints(shortLines) + 40 * FootprintOfText(kLong));
    const LogList& first = store.Router(1).firewallLog;
    const LogList& second = store.Router(2).firewallLog;
    EXPECT_LE(first.size(), second.size() + 1);
    EXPECT_LE(second.size(), first.size() + 1);
    EXPECT_GE(first.size() + second.size(), 30u);
    EXPECT_EQ(TextsOf(first), Newest(60, first.size(), kLong));
    EXPECT_EQ(TextsOf(second), Newest(30, second.size(), kLong));
    EXPECT_EQ(store.EarlyRemovedEntries(), 90 - first.size() - second.size());
    EXPECT_EQ(store.Router(0).firewallLog, shortLines);
    EXPECT_EQ(View(LogCategory::Firewall).Texts(), TextsOf(shortLines));
    ExpectEstimateMatchesLists();
}

// Thousands of short lines share their list's blocks: past the budget the oldest go first,
// those freed blocks or not, and the lines left read back whole while new ones push on.
TEST_F(MemoryBudget, LinesSharingBlocksGoOldestFirst) {
    store.SetMaxMessages(10000);
    Send("10.0.0.1", kFirewall, 6000, 60);
    const size_t budget = store.LogBytes() / 3;
    store.SetMemoryBudget(budget);
    const LogList& list = store.Router(0).firewallLog;
    EXPECT_LE(store.LogBytes(), budget);
    EXPECT_GE(store.LogBytes(), budget - budget / 16);
    EXPECT_EQ(TextsOf(list), Newest(6000, list.size(), 60));
    EXPECT_EQ(store.EarlyRemovedEntries(), 6000 - list.size());

    for (int n = 6000; n < 9000; ++n) Receive("10.0.0.1", kFirewall, Numbered(n, 60));
    EXPECT_LE(store.LogBytes(), budget);
    EXPECT_EQ(TextsOf(list), Newest(9000, list.size(), 60));
    ExpectEstimateMatchesLists();
}

TEST_F(MemoryBudget, FullListsWithinTheBudgetLoseNothingEarly) {
    Send("10.0.0.1", kFirewall, 1500, 200);
    Send("10.0.0.2", kWan, 1500, 200);
    EXPECT_EQ(store.MemoryBudget(), DefaultMemoryBudget());
    EXPECT_EQ(store.Router(0).firewallLog.size(), 1000u);
    EXPECT_EQ(store.Router(1).wanLog.size(), 1000u);

    // A budget of exactly what the lists hold is not exceeded; one byte more is.
    store.SetMemoryBudget(store.LogBytes());
    Receive("10.0.0.1", kFirewall, Numbered(1500, 200));
    EXPECT_EQ(store.EarlyRemovedEntries(), 0u);
    Receive("10.0.0.1", kFirewall, Numbered(1501, 300));
    EXPECT_GT(store.EarlyRemovedEntries(), 0u);
    EXPECT_LE(store.LogBytes(), store.MemoryBudget());
}

// A new router's first entry counts like any other: when its list is the largest, it is the
// one that loses, and alone past the budget it does not stay.
TEST_F(MemoryBudget, FirstEntryOfANewRouterIsWeighedLikeAnyOther) {
    constexpr size_t kLong = 2000;
    Send("10.0.0.1", kFirewall, 10, 30);
    store.SetMemoryBudget(store.LogBytes() + FootprintOfText(kLong) / 2);

    Receive("10.0.0.2", kFirewall, Numbered(0, kLong));
    EXPECT_LE(store.LogBytes(), store.MemoryBudget());
    EXPECT_EQ(TextsOf(store.Router(0).firewallLog), Newest(10, 10, 30));
    EXPECT_TRUE(store.Router(1).firewallLog.empty());
    EXPECT_EQ(store.EarlyRemovedEntries(), 1u);

    store.ClearLogs("10.0.0.1");
    store.SetMemoryBudget(FootprintOfText(kLong) / 2);
    Receive("10.0.0.3", kFirewall, Numbered(1, kLong));
    EXPECT_EQ(store.LogBytes(), 0u);
    ExpectEstimateMatchesLists();
}

TEST(MemoryBudgetSetting, MegabytesAsSetOrAQuarterOfTheMachine) {
    EXPECT_EQ(MemoryBudgetBytes(0), DefaultMemoryBudget());
    EXPECT_EQ(MemoryBudgetBytes(3), size_t{3} << 20);
    EXPECT_EQ(MemoryBudgetBytes(0xFFFFFFFF), size_t{0xFFFFFFFF} << 20);  // no 32-bit overflow
    EXPECT_GT(DefaultMemoryBudget(), size_t{16} << 20);  // any machine that runs the monitor
}

}  // namespace
