/*
 * Checks how lines from TCP and TLS connections are gathered into batches and passed on through a
 * DatagramHandover. Add collects lines, Hand passes on what was gathered, and the wake callback
 * tells the receiving side that something waits. TakeAll plays that receiver: it empties the
 * handover and copies every line out for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream/StreamBatchFiller.h"

namespace {

// Holds its own copy of the bytes, because the batch they came from is recycled before the test
// compares them.
struct Taken {
    std::string bytes;
    LineTransport transport;
    bool ipv6;
    uint32_t ipv4;
    Ipv6Bytes address;
    uint16_t port;
    bool operator==(const Taken&) const = default;
};

struct Filling {
    // The order matters: the filler is built from the handover and the counters, so they must be
    // declared before it.
    DatagramHandover handover;
    int wakes = 0;
    StreamCounters counters;
    StreamBatchFiller filler{handover, [this] { ++wakes; }, counters};

    // The second limit is 64 * 2^20 = 67,108,864 bytes, so a test that passes a small count meets
    // that count first.
    explicit Filling(size_t maxDatagrams = 1 << 20) : handover(maxDatagrams, size_t{64} << 20) {}

    std::vector<Taken> TakeAll() {
        std::vector<Taken> taken;
        DatagramBatch batch;
        while (handover.Take(batch)) {
            for (size_t i = 0; i < batch.Count(); ++i) {
                const DatagramBatch::Datagram& d = batch.At(i);
                // The sender field that does not apply is set to zero or left empty, so whole
                // records can be compared with ==.
                taken.push_back({std::string(batch.BytesOf(d)), d.transport, d.ipv6,
                                 d.ipv6 ? 0 : d.senderIpv4,
                                 d.ipv6 ? batch.Ipv6SenderOf(d) : Ipv6Bytes{}, d.senderPort});
            }
            handover.Recycle(std::move(batch));
        }
        return taken;
    }
};

const StreamSender kIpv4{.ipv4 = 0x0A000001, .port = 1514, .text = "10.0.0.1"};
const StreamSender kIpv6{
    .ipv6 = true, .address = ParseIpv6("fd00::7").value(), .port = 6514, .text = "fd00::7"};

TEST(StreamBatchFillerTest, HandsEachLineWithItsSenderAndTransportAndWakesOnce) {
    Filling f;
    f.filler.Add("<13>over tcp", kIpv4, LineTransport::Tcp, 1000);
    f.filler.Add("<13>over tls", kIpv6, LineTransport::Tls, 1001);
    EXPECT_EQ(f.wakes, 0);  // nothing goes before it is handed
    f.filler.Hand();
    f.filler.Add("<13>later", kIpv4, LineTransport::Tls, 1002);
    f.filler.Hand();
    f.filler.Hand();  // nothing gathered: nothing to hand
    // The GUI thread was woken once and has not come yet.
    EXPECT_EQ(f.wakes, 1);
    const std::vector<Taken> expected{
        {"<13>over tcp", LineTransport::Tcp, false, 0x0A000001, {}, 1514},
        {"<13>over tls", LineTransport::Tls, true, 0, kIpv6.address, 6514},
        {"<13>later", LineTransport::Tls, false, 0x0A000001, {}, 1514},
    };
    EXPECT_EQ(f.TakeAll(), expected);
    EXPECT_EQ(f.counters.Snapshot().lines, 3u);
    EXPECT_EQ(f.counters.Snapshot().lostLines, 0u);
}

TEST(StreamBatchFillerTest, AFullBatchIsHandedAndTheLineGoesIntoTheNext) {
    Filling f;
    const std::string longest(8192, 'x');
    // More than one batch's page holds, from IPv6 senders whose addresses take room too.
    const size_t count = 2 * DatagramBatch::kCapacityBytes / longest.size() + 3;
    // The index in front makes each line unique, so a lost, repeated or reordered line shows up.
    // The lines together exceed two pages, so at least three batches are needed, although Hand is
    // called only once at the end.
    for (size_t i = 0; i < count; ++i) {
        f.filler.Add(std::to_string(i) + longest, kIpv6, LineTransport::Tcp, 0);
    }
    f.filler.Hand();
    const std::vector<Taken> taken = f.TakeAll();
    ASSERT_EQ(taken.size(), count);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(taken[i].bytes, std::to_string(i) + longest);
    EXPECT_EQ(f.counters.Snapshot().lostLines, 0u);
}

TEST(StreamBatchFillerTest, CrowdedOnceHalfTheHandoverWaits) {
    // With room for 8 datagrams, 3 waiting is below half and the fourth reaches it. Only handed
    // lines are tested here, hence the Hand before each check; taking them all clears the state.
    Filling f(8);
    for (int i = 0; i < 3; ++i) f.filler.Add("<13>x", kIpv4, LineTransport::Tcp, 0);
    f.filler.Hand();
    EXPECT_FALSE(f.filler.Crowded());
    f.filler.Add("<13>x", kIpv4, LineTransport::Tcp, 0);
    f.filler.Hand();
    EXPECT_TRUE(f.filler.Crowded());
    f.TakeAll();
    EXPECT_FALSE(f.filler.Crowded());
}

}  // namespace
