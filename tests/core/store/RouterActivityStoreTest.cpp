/*
 * Feeds syslog entries with chosen arrival times into the store and checks what it remembers about
 * each router: line counts, last-heard times, clock skew and silence. ReceiveAt sets both the
 * arrival time and the header the router would have stamped, so a test controls the difference
 * between the two clocks. The silence test then passes later times to CheckSilence, so no test has
 * to wait for real time to pass.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "CalendarTime.h"
#include "StoreFakes.h"
#include "core/watch/RouterActivity.h"

namespace {

// A priority is facility * 8 + severity: 16 * 8 + 6 = 134, which Entry splits back into 134 >> 3 =
// 16 and 134 & 7 = 6.
constexpr int kFirewall = 16 * 8 + 6;
constexpr int kVpn = 17 * 8 + 5;
constexpr int kVpnIgnored = 17 * 8 + 3;  // a severity no page files
constexpr int kStatus = 21 * 8 + 6;
constexpr char kGeneralStatus[] = "LAN_Status:[Tx=1 Rx=2 ] WAN_Status:[BBandMode=DHCP ]";

// A whole number of seconds, because HeaderAt cuts milliseconds off and a fraction here could blur
// the skew the tests expect.
constexpr int64_t kStart = 1'800'000'000'000;
constexpr int64_t kSecond = 1000;

// The BSD syslog header a router whose clock is `skewSeconds` off would stamp at `ms`.
std::string HeaderAt(int64_t ms, int skewSeconds = 0) {
    // The skew is added in seconds after the division, so -3600 gives a header exactly one hour
    // behind the arrival time.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + skewSeconds);
    const std::tm local = LocalCalendar(seconds);
    char month[8];
    char clock[16];
    std::strftime(month, sizeof month, "%b", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    // The day padded with a blank, spelled out: not every C runtime knows %e.
    char text[32];
    std::snprintf(text, sizeof text, "%s %2d %s", month, local.tm_mday, clock);
    return text;
}

class RouterActivityStoreTest : public StoreTest {
  protected:
    void ReceiveAt(int64_t ms, const std::string& address, int priority,
                   const std::string& text = "line", int relayed = 0, int skewSeconds = 0) {
        // Entry fills in a fixed header time, so both times must be replaced before Receive, which
        // processes the queue at once.
        SyslogEntry entry = Entry(address, priority, text, relayed);
        entry.receivedMs = ms;
        entry.time = HeaderAt(ms, skewSeconds);
        Receive(entry);
    }

    const RouterActivity& ActivityOf(const std::string& address) {
        const RouterActivity* activity = store.ActivityOf(address);
        // A non-void function cannot use ASSERT_NE, so the test goes on after a null; the static
        // empty object gives the returned reference something that outlives the call.
        EXPECT_NE(activity, nullptr) << address;
        static const RouterActivity kNone;
        return activity ? *activity : kNone;
    }
};

TEST_F(RouterActivityStoreTest, CountsWhatEachRouterSent) {
    // Replaces the fixture's limit of 1000, so the third firewall line overflows the page. The
    // line count still reaches 3 because it counts what arrived, not what is kept, and droppedFull
    // becomes 1.
    store.SetMaxMessages(2);
    ReceiveAt(kStart, "10.0.0.1", kFirewall);  // the router's first line
    ReceiveAt(kStart + 1, "10.0.0.1", kFirewall);
    ReceiveAt(kStart + 2, "10.0.0.1", kFirewall);  // pushes the first out
    ReceiveAt(kStart + 3, "10.0.0.1", kVpn);
    ReceiveAt(kStart + 4, "10.0.0.1", kStatus, kGeneralStatus);
    // Filed on no page, yet it moves both LastHeardMs and LastLineMs to kStart + 5.
    ReceiveAt(kStart + 5, "10.0.0.1", kVpnIgnored);
    ReceiveAt(kStart + 6, "10.0.0.2", kFirewall);

    const RouterCounters& counters = ActivityOf("10.0.0.1").Counters();
    EXPECT_EQ(counters.lines[static_cast<int>(LogCategory::Firewall)], 3u);
    EXPECT_EQ(counters.lines[static_cast<int>(LogCategory::Vpn)], 1u);
    EXPECT_EQ(counters.lines[static_cast<int>(LogCategory::UserAccess)], 0u);
    EXPECT_EQ(counters.statusReports, 1u);
    EXPECT_EQ(counters.droppedFull, 1u);
    EXPECT_EQ(ActivityOf("10.0.0.1").LastHeardMs(), kStart + 5);
    EXPECT_EQ(ActivityOf("10.0.0.1").LastLineMs(), kStart + 5);
    EXPECT_EQ(ActivityOf("10.0.0.1").LastStatusMs(), kStart + 4);
    EXPECT_EQ(ActivityOf("10.0.0.2").Counters().lines[static_cast<int>(LogCategory::Firewall)], 1u);
}

TEST_F(RouterActivityStoreTest, UnknownRouterHasNoActivity) {
    // Even a line that no page files is enough for the router to count as heard.
    ReceiveAt(kStart, "10.0.0.1", kVpnIgnored);
    EXPECT_TRUE(store.HasHeardFrom("10.0.0.1"));
    EXPECT_FALSE(store.HasHeardFrom("10.0.0.9"));
    EXPECT_EQ(store.ActivityOf("10.0.0.9"), nullptr);
}

TEST_F(RouterActivityStoreTest, RelayedLinesDoNotSkewTheClock) {
    ReceiveAt(kStart, "10.0.0.1", kFirewall, "line", 0, 5);
    // The same router's lines through a relay, stamped in another time zone.
    ReceiveAt(kStart + 2 * kSecond, "10.0.0.1", kFirewall, "line", 1, -3600);
    ReceiveAt(kStart + 4 * kSecond, "10.0.0.1", kStatus, kGeneralStatus, 1, -3600);
    EXPECT_EQ(ActivityOf("10.0.0.1").ClockSkewSeconds(), 5);

    // This router is heard only through a relay, so it gets a last-heard time but no skew at all.
    ReceiveAt(kStart, "10.0.0.2", kFirewall, "line", 1, -3600);
    EXPECT_EQ(ActivityOf("10.0.0.2").ClockSkewSeconds(), std::nullopt);
    EXPECT_EQ(ActivityOf("10.0.0.2").LastHeardMs(), kStart);
}

TEST_F(RouterActivityStoreTest, SilenceIsToldOncePerChange) {
    // 10.0.0.1 reports every 30 s; 10.0.0.2 only logs, so it has no rhythm to miss.
    for (int64_t t = 0; t <= 90; t += 30) {
        ReceiveAt(kStart + t * kSecond, "10.0.0.1", kStatus, kGeneralStatus);
    }
    ReceiveAt(kStart, "10.0.0.2", kFirewall);
    store.SetSilenceFactor(4);

    // Reports at 0, 30, 60 and 90 s give a 30 s rhythm; with factor 4 the limit is 90 + 4 * 30 =
    // 210 s, so 209 s is still quiet and 210 s is silence.
    EXPECT_TRUE(store.CheckSilence(kStart + 209 * kSecond).empty());
    const std::vector<CRouterStore::SilenceChange> silent =
        store.CheckSilence(kStart + 210 * kSecond);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].address, "10.0.0.1");
    EXPECT_EQ(silent[0].change, RouterActivity::Change::WentSilent);
    EXPECT_EQ(silent[0].lastHeardMs, kStart + 90 * kSecond);
    EXPECT_TRUE(store.CheckSilence(kStart + 300 * kSecond).empty());

    // A plain log line ends the silence; it need not be a status report. The change is picked up
    // by the next CheckSilence, not by Receive itself.
    ReceiveAt(kStart + 400 * kSecond, "10.0.0.1", kFirewall);
    const std::vector<CRouterStore::SilenceChange> back =
        store.CheckSilence(kStart + 401 * kSecond);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].address, "10.0.0.1");
    EXPECT_EQ(back[0].change, RouterActivity::Change::CameBack);
    EXPECT_EQ(back[0].lastHeardMs, kStart + 400 * kSecond);
    EXPECT_TRUE(store.CheckSilence(kStart + 402 * kSecond).empty());
}

}  // namespace
