#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QueuedEntries.h"
#include "core/platform/IMessagePump.h"
#include "core/syslog/IncomingQueue.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

SyslogEntry Entry(std::string text, std::string address = "10.0.0.1") {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 6;
    entry.time = "Jan  2 03:04:05";
    entry.host = "gw01";
    entry.text = std::move(text);
    entry.address = std::move(address);
    entry.port = 514;
    entry.receivedMs = 1'798'000'000'000;
    return entry;
}

// Entries of every size come out as they went in, oldest first, however the chunks they
// were kept in filled, emptied and were used again.
TEST(IncomingQueue, EntriesComeOutAsTheyWentInAcrossChunks) {
    SyslogEntry empty;
    SyslogEntry odd = Entry("a");
    odd.facility = -536870912;  // a PRI that wrapped
    odd.severity = 7;
    odd.port = 65535;
    odd.relayed = 1;
    odd.receivedMs = -1;
    const std::vector<SyslogEntry> unusual = {empty, odd, Entry(std::string(1492, 'x')),
                                              Entry(std::string(70'000, 'y'), "192.168.100.200")};
    IncomingQueue queue;
    for (int round = 0; round < 3; ++round) {
        std::vector<SyslogEntry> appended;
        for (int i = 0; i < 2000; ++i) {
            appended.push_back(static_cast<size_t>(i % 500) < unusual.size()
                                   ? unusual[i % 500]
                                   : Entry("line " + std::to_string(i)));
            queue.Append(appended.back());
        }
        EXPECT_EQ(queue.Size(), appended.size());
        EXPECT_EQ(TakeQueuedEntries(queue), appended);
        EXPECT_FALSE(queue.QueueNotEmpty());
    }
}

// Numbered lines of about 200 bytes.
SyslogEntry Numbered(int n) {
    return Entry(std::to_string(n) + std::string(180, '.'), "10.0.0." + std::to_string(n % 256));
}

// Appends numbered lines whenever the queue lets the window run, as the socket does between
// two entries of a drain.
class AppendingPump : public IMessagePump {
  public:
    AppendingPump(IncomingQueue& queue, int perTurn, int last)
        : queue(queue), perTurn(perTurn), last(last) {}
    void DispatchPending() override {
        for (int i = 0; i < perTurn && next <= last; ++i) queue.Append(Numbered(next++));
    }
    void WaitForEvents(int) override { DispatchPending(); }
    int next = 0;

  private:
    IncomingQueue& queue;
    const int perTurn;
    const int last;
};

// The entry taken last is still being filed while the socket appends more, into the room of
// entries taken before it: its bytes must stay where they are until the next take, also when
// it emptied the queue or the chunk it lies in.
TEST(IncomingQueue, ATakenEntryStaysWhileMoreArrive) {
    for (const int perTurn : {1, 7, 400}) {
        SCOPED_TRACE(perTurn);
        IncomingQueue queue;
        AppendingPump pump(queue, perTurn, 5000);
        queue.SetPump(&pump);
        queue.Append(Numbered(pump.next++));
        SyslogEntryView taken;
        for (int n = 0; n <= 5000; ++n) {
            ASSERT_TRUE(queue.TakeEntry(taken, 0));
            const SyslogEntry expected = Numbered(n);
            ASSERT_EQ(taken, SyslogEntryView(expected)) << n;
        }
        EXPECT_FALSE(queue.QueueNotEmpty());
    }
}

struct DatagramCase {
    const char* name;
    std::string datagram;
    bool trusted;
    const char* time;
    const char* host;
    const char* text;
    const char* address;
    int port;
    int relayed;
};

// A datagram goes into the queue as its line is filed: the router a trusted relay names, the
// host without its colons, the text in printable ASCII only. One DatagramLine serves them all,
// as the socket may use one for every datagram.
TEST(IncomingQueue, ADatagramIsQueuedWithItsFieldsCleaned) {
    const DatagramCase cases[] = {
        {"direct", "<13>Jan  2 03:04:05 gw01 ppp: link up", false, "Jan  2 03:04:05", "gw01",
         "ppp: link up", "10.0.0.9", 1234, 0},
        {"trusted relay",
         "[RIP=10.0.0.7 RPORT=514]<13>Jan  2 03:04:05 gw:01: a\tb\x7f\xff"
         "c",
         true, "Jan  2 03:04:05", "gw01", "abc", "10.0.0.7", 514, 1},
        {"untrusted relay", "[RIP=10.0.0.7 RPORT=514]<13>t h x", false, "t", "h", "x", "10.0.0.9",
         1234, 1},
        {"direct again", "<13>t h y", true, "t", "h", "y", "10.0.0.9", 1234, 0},
        {"newer layout", "<13>1 - host1 app 42 - - up", false, "", "host1", "app[42]: up",
         "10.0.0.9", 1234, 0},
        {"only blanks after the host", "<13>t h   ", false, "t", "h", "  ", "10.0.0.9", 1234, 0},
    };
    IncomingQueue queue;
    DatagramLine line;
    int64_t receivedMs = 1'798'000'000'000;
    for (const DatagramCase& c : cases) {
        ASSERT_TRUE(FindDatagramLine(c.datagram, "10.0.0.9", 1234, c.trusted, line)) << c.name;
        queue.Append(line, ++receivedMs);
    }
    SyslogEntryView entry;
    receivedMs = 1'798'000'000'000;
    for (const DatagramCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(queue.TakeEntry(entry, 0));
        EXPECT_EQ(entry.facility, 1);
        EXPECT_EQ(entry.severity, 5);
        EXPECT_EQ(entry.time, c.time);
        EXPECT_EQ(entry.host, c.host);
        EXPECT_EQ(entry.text, c.text);
        EXPECT_EQ(entry.address, c.address);
        EXPECT_EQ(entry.port, c.port);
        EXPECT_EQ(entry.relayed, c.relayed);
        EXPECT_EQ(entry.receivedMs, ++receivedMs);
    }
}

}  // namespace
