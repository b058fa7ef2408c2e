#include "core/store/LogList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "StoreFakes.h"
#include "core/store/EntryFootprint.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

constexpr const char* kListSender = "10.0.0.1";

SyslogEntry Line(std::string time, std::string host, std::string text,
                 std::string address = kListSender) {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 5;
    entry.time = std::move(time);
    entry.host = std::move(host);
    entry.text = std::move(text);
    entry.address = std::move(address);
    entry.port = 514;
    entry.receivedMs = 1'767'225'600'123;
    return entry;
}

SyslogEntry WithStamp(SyslogEntry entry, std::string stamp) {
    entry.stamp = std::move(stamp);
    return entry;
}

SyslogEntry WithNumbers(SyslogEntry entry, int32_t facility, int32_t severity, int32_t port,
                        int32_t relayed, int64_t receivedMs) {
    entry.facility = facility;
    entry.severity = severity;
    entry.port = port;
    entry.relayed = relayed;
    entry.receivedMs = receivedMs;
    return entry;
}

struct RoundTripCase {
    const char* name;
    SyslogEntry entry;
};

const std::string kLongest(kMaxSyslogLine, 'L');
const std::string kControlBytes("\0\x01\x1e\x1f\r\n\t\x1b[2J\x7f\x80\xff", 14);

class LogListRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Each entry comes after one that gave the list its sender, and before one more, so that its
// bytes lie between others in a block and an entry of another sender keeps its own address.
TEST_P(LogListRoundTrip, AnEntryReadsBackAsItWasPutIn) {
    const SyslogEntry before = Line("Jan  1 10:00:00", "R", "before");
    const SyslogEntry after = Line("Jan  1 10:00:02", "R", "after");
    LogList list;
    list.PushFront(before);
    list.PushFront(GetParam().entry);
    list.PushFront(after);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], SyslogEntryView(GetParam().entry));
    EXPECT_EQ(list[2], SyslogEntryView(before));
    EXPECT_EQ(list[0], SyslogEntryView(after));

    list.PopBack();
    EXPECT_EQ(list.back(), SyslogEntryView(GetParam().entry));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LogListRoundTrip,
    testing::Values(
        RoundTripCase{"EmptyFields", WithNumbers(Line("", "", ""), 16, 0, 0, 0, 0)},
        RoundTripCase{"LongestLineInEachField", Line(kLongest, kLongest, kLongest)},
        RoundTripCase{"ControlAndHighBytes", Line(kControlBytes, kControlBytes, kControlBytes)},
        RoundTripCase{"NumbersAtTheirLargest", WithNumbers(Line("t", "h", "m"), 20, 7, 65535, 1,
                                                           std::numeric_limits<int64_t>::max())},
        RoundTripCase{"ArrivalBeforeTheEpoch", WithNumbers(Line("t", "h", "m"), 17, 3, 1, 0,
                                                           std::numeric_limits<int64_t>::min())},
        RoundTripCase{"AnotherSender", Line("t", "h", "m", "192.168.200.254")},
        RoundTripCase{"NoSender", Line("t", "h", "m", "")},
        RoundTripCase{"AFullStamp",
                      WithStamp(Line("t", "h", "m"), "2026-12-31T17:10:00.123456+00:00")},
        RoundTripCase{"AFullStampAndAnotherSender",
                      WithStamp(Line("t", "h", "m", "2001:db8::7"), "2026-12-31T17:10:00Z")}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Entries of many lengths and senders through a long run of pushes, pops, copies and clears,
// against a plain deque of the same entries: blocks shared, filled and freed at both ends
// must never give one entry another's bytes.
TEST(LogList, AgreesWithADequeOfTheSameEntries) {
    std::mt19937 random(28);
    const std::vector<size_t> lengths = {0, 1, 15, 80, 200, 500, kMaxSyslogLine};
    const std::vector<std::string> senders = {kListSender, "10.0.0.2", "172.16.254.1"};
    const auto randomEntry = [&](int n) {
        std::string text = std::to_string(n) + " ";
        text.resize(lengths[random() % lengths.size()], static_cast<char>('a' + n % 26));
        SyslogEntry entry = Line("Jan  1 10:00:00", "host" + std::to_string(n % 7), text,
                                 senders[random() % 8 == 0 ? random() % senders.size() : 0]);
        return WithNumbers(entry, 16 + static_cast<int32_t>(random() % 5),
                           static_cast<int32_t>(random() % 8),
                           static_cast<int32_t>(random() % 65536), random() % 2,
                           // Now and then an arrival too far from its block's first for the
                           // slot, which must start a block of its own.
                           n * 1000 + (random() % 50 == 0 ? int64_t{1} << 40 : 0));
    };
    const auto expectSame = [](const LogList& list, const std::deque<SyslogEntry>& expected) {
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list[i], SyslogEntryView(expected[i])) << i;
        }
    };

    LogList list;
    std::deque<SyslogEntry> expected;
    for (int n = 0; n < 20000; ++n) {
        // The list grows to a few thousand entries and shrinks again, now and then to nothing.
        const size_t most = (n / 5000) % 2 ? 200 : 3000;
        if (expected.size() < most && random() % 3 != 0) {
            expected.push_front(randomEntry(n));
            list.PushFront(expected.front());
        } else if (!expected.empty()) {
            expected.pop_back();
            list.PopBack();
        }
        if (n % 4999 == 0) {
            list.clear();
            expected.clear();
        }
        if (!expected.empty()) {
            ASSERT_EQ(list.front(), SyslogEntryView(expected.front())) << n;
            ASSERT_EQ(list.back(), SyslogEntryView(expected.back())) << n;
        }
        if (n % 997 == 0) {
            expectSame(list, expected);
            const LogList copy = list;
            list.PushFront(randomEntry(-1));
            if (list.size() > 1) list.PopBack();
            expectSame(copy, expected);
            list = copy;
            EXPECT_EQ(list, copy);
        }
    }
    expectSame(list, expected);
}

// The budget counts each entry when it comes and when it goes: nothing is left over once the
// list is empty, however its blocks were shared.
TEST(LogList, BytesAreTheSumOfTheEntriesFootprints) {
    LogList list;
    size_t sum = 0;
    for (int n = 0; n < 3000; ++n) {
        const SyslogEntry entry = Line("Jan  1 10:00:00", "R", std::string(n % 301, 'x'));
        list.PushFront(entry);
        sum += EntryFootprint(entry);
    }
    EXPECT_EQ(list.Bytes(), sum);
    EXPECT_GE(sum, 3000 * (15 + 1 + 150));
    while (list.size() > 10) list.PopBack();
    size_t left = 0;
    for (const SyslogEntryView entry : list) left += EntryFootprint(entry);
    EXPECT_EQ(list.Bytes(), left);
    while (!list.empty()) list.PopBack();
    EXPECT_EQ(list.Bytes(), 0u);

    list.PushFront(Line("t", "h", "m"));
    list.clear();
    EXPECT_EQ(list.Bytes(), 0u);
}

using LogListInTheStore = StoreTest;

// A full list spanning many blocks drops exactly its oldest entry for each new one, with
// lines of every length from every router.
TEST_F(LogListInTheStore, FullListsKeepTheNewestEntriesOfEachRouter) {
    store.SetMaxMessages(700);
    constexpr int kRouters = 40;
    constexpr int kPerRouter = 2000;
    for (int n = 0; n < kPerRouter; ++n) {
        for (int r = 0; r < kRouters; ++r) {
            std::string text = std::to_string(n);
            text.resize(static_cast<size_t>((n * 37 + r) % 400), '.');
            Receive(Entry("10.1.0." + std::to_string(r + 1), 134, text));
        }
    }
    for (int r = 0; r < kRouters; ++r) {
        const LogList& list = store.Router(r).firewallLog;
        ASSERT_EQ(list.size(), 700u);
        for (size_t i = 0; i < list.size(); ++i) {
            const int n = kPerRouter - 1 - static_cast<int>(i);
            std::string text = std::to_string(n);
            text.resize(static_cast<size_t>((n * 37 + r) % 400), '.');
            ASSERT_EQ(list[i], SyslogEntryView(Entry("10.1.0." + std::to_string(r + 1), 134, text)))
                << r << " " << i;
        }
    }
}

}  // namespace
