/*
 * Drives the store through its incoming queue and checks how senders become table slots, how a
 * full table behaves, and what selecting a router does to the views and notices. Receive queues
 * one entry and processes it at once; the burst tests append several entries first and call
 * ProcessQueue themselves. The last test works on the queue directly, with a message pump that
 * stands in for the waiting window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StoreFakes.h"
#include "core/platform/IMessagePump.h"
#include "core/store/CRouterStore.h"

namespace {

using RouterTable = StoreTest;

TEST_F(RouterTable, FirstDatagramTakesSlotZeroAndIsAnnouncedOnce) {
    Receive("192.168.1.1", 134, "a");
    Receive("192.168.1.1", 134, "b");
    EXPECT_EQ(store.RouterCount(), 1);
    EXPECT_EQ(store.Router(0).ipAddress, "192.168.1.1");
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_ADDED), 1);
    std::string ip;
    // The address is handed over once; the second call returns false even though the router stays
    // in the table.
    ASSERT_TRUE(store.TakeNewRouterIp(ip));
    EXPECT_EQ(ip, "192.168.1.1");
    EXPECT_FALSE(store.TakeNewRouterIp(ip));
}

TEST_F(RouterTable, RoutersAddedInOneBurstAreHandedOverInOrder) {
    // Nothing is processed inside the loop, so all three routers are new within a single
    // ProcessQueue call.
    for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
        store.Incoming().Append(Entry(address, 134, "x"));
    }
    store.ProcessQueue();
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_ADDED), 3);
    std::vector<std::string> added;
    for (std::string ip; store.TakeNewRouterIp(ip);) added.push_back(ip);
    EXPECT_EQ(added, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
}

TEST_F(RouterTable, AddressesAreWholeStringsAndRoutersStaySeparate) {
    Receive("192.168.1.1", 134, "one");
    Receive("192.168.1.10", 134, "ten");
    // 27 is 3 * 8 + 3, so facility 3: the line belongs to a known router but is not filed, and the
    // firewall page keeps its one entry.
    Receive("192.168.1.1", 27, "ignored facility");
    ASSERT_EQ(store.RouterCount(), 2);
    EXPECT_EQ(store.Router(1).ipAddress, "192.168.1.10");
    EXPECT_EQ(store.Router(0).firewallLog.size(), 1u);
    // One address is a prefix of the other, so a prefix match would also clear the log of
    // 192.168.1.1.
    store.ClearLogs("192.168.1.10");
    EXPECT_EQ(store.Router(0).firewallLog.front().text, "one");
    EXPECT_TRUE(store.Router(1).firewallLog.empty());
}

TEST_F(RouterTable, UnclassifiedEntryStillCreatesTheRouter) {
    // The relayed flag is stored as well, although no page takes the line.
    Receive("10.0.0.5", 3 * 8 + 6, "kernel line", 1);
    ASSERT_EQ(store.RouterCount(), 1);
    const RouterRecord& router = store.Router(0);
    EXPECT_EQ(router.ipAddress, "10.0.0.5");
    EXPECT_EQ(router.relayed, 1);
    for (LogCategory c : kFileOrder) EXPECT_TRUE(router.List(c).empty());
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_ADDED), 1);
}

TEST_F(RouterTable, TheTableHolds255RoutersAndDropsTheRestQuietly) {
    for (int i = 0; i < 256; ++i) {
        store.Incoming().Append(
            Entry("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), 134, "x"));
    }
    store.Incoming().Append(Entry("10.9.9.9", 134, "y"));
    store.ProcessQueue();
    EXPECT_EQ(store.RouterCount(), 255);
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_ADDED), 255);
    EXPECT_EQ(store.DroppedEntries(), 2u);
    EXPECT_TRUE(errors.reports.empty());
    int slot = 0;
    // The result is true although the address has no slot, so here only the -1 tells that the
    // router is absent.
    EXPECT_TRUE(store.FindRouter("10.9.9.9", slot));
    EXPECT_EQ(slot, -1);
    // Known routers go on working when the table is full.
    Receive("10.0.0.0", 134, "z");
    // New entries go to the front of a page, so "z" stands before the "x" from the burst.
    EXPECT_EQ(store.Router(0).firewallLog.front().text, "z");
}

TEST_F(RouterTable, EmptyAddressIsAnInternalError) {
    Receive("", 134, "x");
    EXPECT_EQ(errors.reports, std::vector<std::string>{"Internal Error: Add a NULL IP to list"});
    EXPECT_EQ(store.RouterCount(), 0);
    EXPECT_TRUE(notifier.posted.empty());
}

TEST_F(RouterTable, SelectingRefillsTheViewsAndPostsStatus) {
    Receive("10.0.0.1", 134, "old");
    Receive("10.0.0.1", 134, "new");
    Receive("10.0.0.2", 134, "other");
    // Log lines alone do not select a router, so the views stay empty until SelectRouter.
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 0);  // nothing displayed yet
    store.SelectRouter("10.0.0.1");
    EXPECT_EQ(store.SelectedIp(), "10.0.0.1");
    EXPECT_EQ(View(LogCategory::Firewall).Texts(), (std::vector<std::string>{"new", "old"}));
    EXPECT_TRUE(View(LogCategory::Firewall).enabled);
    EXPECT_EQ(notifier.posted.back(), WM_STATUS_CHANGED);
    // The entry is stored for its own router, but the view keeps the two rows of the selected one.
    Receive("10.0.0.2", 134, "not shown");
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 2);
}

TEST_F(RouterTable, SelectingAnUnknownAddressReportsButKeepsTheAddress) {
    Receive("10.0.0.1", 134, "x");
    store.SelectRouter("10.0.0.1");
    // Drops the notices of the first selection, so the final check proves that the failed one
    // posts nothing.
    notifier.posted.clear();
    store.SelectRouter("10.0.0.99");
    EXPECT_EQ(errors.reports,
              std::vector<std::string>{"Internal Error: Failed to search data in list"});
    EXPECT_EQ(store.SelectedIp(), "10.0.0.99");
    EXPECT_EQ(View(LogCategory::Firewall).Count(), 1);
    EXPECT_TRUE(notifier.posted.empty());
}

TEST_F(RouterTable, RelayedFlagOfTheDisplayedRouterIsAnnouncedOnChangeOnly) {
    Receive("10.0.0.1", 134, "direct");
    store.SelectRouter("10.0.0.1");
    notifier.posted.clear();
    // The flag goes from 0 to 1 here and posts one notice; the next relayed line leaves it at 1
    // and posts none.
    Receive("10.0.0.1", 134, "relayed", 1);
    Receive("10.0.0.1", 134, "relayed again", 1);
    EXPECT_EQ(store.DisplayedRelayed(), 1);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
    EXPECT_EQ(store.IsRelayed("10.0.0.1"), 1);
    Receive("10.0.0.1", 190, "facility 23 still counts", 0);
    EXPECT_EQ(store.IsRelayed("10.0.0.1"), 0);
    // An address that is not in the table reads as relayed.
    EXPECT_EQ(store.IsRelayed("10.0.0.77"), 1);
}

TEST_F(RouterTable, PlaceholdersShowUntilTheFirstStatus) {
    const RouterStatus& shown = store.DisplayedStatus();
    EXPECT_EQ(shown.modelName, "...");
    EXPECT_EQ(shown.lan.txPackets, "...");
    EXPECT_EQ(shown.wan.rxRate, "...");
    // The connection mode is the exception: it starts empty instead of showing dots.
    EXPECT_EQ(shown.wan.mode, "");
    EXPECT_EQ(shown.adsl.loopAtten, "...");
    EXPECT_EQ(shown.adsl.present, 0);
}

// Stands for the window's event loop: a datagram arrives while the store waits.
class ArrivingPump : public IMessagePump {
  public:
    explicit ArrivingPump(IncomingQueue& queue) : queue_(queue) {}
    void DispatchPending() override { ++dispatched; }
    void WaitForEvents(int timeoutMs) override {
        waits.push_back(timeoutMs);
        // Each wait uses up one arrival and appends an entry, as if a datagram had come in. With
        // none left it sleeps for the full timeout, so the caller's clock really moves on.
        if (arrivals-- > 0) {
            SyslogEntry entry;
            entry.text = "late";
            queue_.Append(entry);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        }
    }
    int arrivals = 0;
    int dispatched = 0;
    std::vector<int> waits;

  private:
    IncomingQueue& queue_;
};

TEST_F(RouterTable, TakeEntryLetsTheWindowRunAndWaitsOnlyWhenEmpty) {
    IncomingQueue& queue = store.Incoming();
    ArrivingPump pump(queue);
    store.SetMessagePump(&pump);
    SyslogEntryView entry;

    queue.Append(Entry("10.0.0.1", 134, "queued"));
    // With an entry already queued, pending window messages are dispatched once and no wait is
    // started.
    EXPECT_TRUE(queue.TakeEntry(entry, 50));
    EXPECT_EQ(entry.text, "queued");
    EXPECT_FALSE(queue.QueueNotEmpty());
    EXPECT_EQ(pump.dispatched, 1);
    EXPECT_TRUE(pump.waits.empty());

    pump.arrivals = 1;
    EXPECT_TRUE(queue.TakeEntry(entry, 50));
    EXPECT_EQ(entry.text, "late");
    ASSERT_EQ(pump.waits.size(), 1u);
    // The wait may be shorter than 50 ms, since time can pass before it starts, but must not
    // exceed the caller's timeout.
    EXPECT_LE(pump.waits[0], 50);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.TakeEntry(entry, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // The pump is a local object and the store outlives it, so the pointer must be cleared before
    // the test returns.
    store.SetMessagePump(nullptr);
}

}  // namespace
