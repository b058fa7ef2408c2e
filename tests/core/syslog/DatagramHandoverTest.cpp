#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/syslog/DatagramBatch.h"
#include "core/syslog/DatagramHandover.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

std::string Payload(size_t i, size_t bytes) {
    std::string text = std::to_string(i) + ":";
    text.resize(bytes, static_cast<char>('a' + i % 26));
    return text;
}

// Fills a batch until it refuses a datagram; returns how many it took.
size_t Fill(DatagramBatch& batch, size_t bytes) {
    size_t count = 0;
    while (batch.Add(Payload(count, bytes), 0x0A000001 + count, static_cast<uint16_t>(count))) {
        ++count;
    }
    return count;
}

void ExpectHolds(const DatagramBatch& batch, size_t count, size_t bytes) {
    ASSERT_EQ(batch.Count(), count);
    for (size_t i = 0; i < count; ++i) {
        const DatagramBatch::Datagram& d = batch.At(i);
        ASSERT_EQ(batch.BytesOf(d), Payload(i, bytes)) << i;
        ASSERT_EQ(d.senderIpv4, 0x0A000001 + i);
        ASSERT_EQ(d.senderPort, static_cast<uint16_t>(i));
    }
}

}  // namespace

// The bytes fill the page from the front and the records from the back: whatever the sizes,
// a full batch gives every datagram back whole and in order, and nothing overlaps.
TEST(DatagramBatch, FillsToCapacityAndGivesEveryDatagramBack) {
    for (size_t bytes : {size_t{1}, size_t{80}, size_t{500}, kMaxSyslogDatagram}) {
        SCOPED_TRACE(bytes);
        DatagramBatch batch;
        const size_t count = Fill(batch, bytes);
        const size_t perDatagram = bytes + sizeof(DatagramBatch::Datagram);
        EXPECT_EQ(count, DatagramBatch::kCapacityBytes / perDatagram);
        EXPECT_FALSE(batch.HasRoomFor(1, bytes));
        ExpectHolds(batch, count, bytes);
    }
}

TEST(DatagramBatch, RoomForABurstIsPromisedOnlyWhenItFits) {
    DatagramBatch batch;
    constexpr size_t kBurst = 64;
    while (batch.HasRoomFor(kBurst, kMaxSyslogDatagram)) {
        for (size_t i = 0; i < kBurst; ++i) {
            ASSERT_TRUE(batch.Add(std::string(kMaxSyslogDatagram, 'x'), 1, 1));
        }
    }
    EXPECT_GT(batch.Count(), size_t{1000});  // a full batch is worth handing over
}

TEST(DatagramBatch, ClearedOrMovedBatchStartsEmpty) {
    DatagramBatch batch;
    Fill(batch, 200);
    DatagramBatch moved = std::move(batch);
    EXPECT_TRUE(batch.Empty());
    EXPECT_TRUE(batch.Add("after the move", 1, 2));
    EXPECT_EQ(batch.BytesOf(batch.At(0)), "after the move");

    moved.Clear();
    EXPECT_TRUE(moved.Empty());
    const size_t count = Fill(moved, 300);
    ExpectHolds(moved, count, 300);  // old contents cannot show through
}

// One datagram of a burst read in place: its bytes, and whether the receive thread keeps it.
struct Arrival {
    std::string bytes;
    bool kept = true;
};

// Reads a burst as recvmmsg does into the batch's slots of `slotBytes` (what is longer goes on
// in a buffer of the reader's), then keeps the datagrams the way the receive thread does.
bool ReadInPlace(DatagramBatch& batch, const std::vector<Arrival>& burst, size_t slotBytes) {
    char* slots = batch.ReserveSlots(burst.size(), slotBytes, kMaxSyslogDatagram);
    if (!slots) return false;
    std::vector<std::string> rests(burst.size());
    size_t inSlots = 0;
    bool anyLong = false;
    for (size_t i = 0; i < burst.size(); ++i) {
        const std::string& bytes = burst[i].bytes;
        std::memcpy(slots + i * slotBytes, bytes.data(), std::min(bytes.size(), slotBytes));
        if (bytes.size() > slotBytes) rests[i] = bytes.substr(slotBytes);
        if (!burst[i].kept) continue;
        if (bytes.size() <= slotBytes) ++inSlots;
        anyLong = anyLong || bytes.size() > slotBytes;
    }
    batch.FillSlots(burst.size(), inSlots, anyLong);
    for (size_t i = 0; i < burst.size(); ++i) {
        if (!burst[i].kept) continue;
        const uint32_t sender = static_cast<uint32_t>(i + 1);
        if (burst[i].bytes.size() <= slotBytes) {
            batch.KeepSlot(i, burst[i].bytes.size(), sender, 514, 7);
        } else {
            batch.KeepLongSlot(i, rests[i], sender, 514, 7);
        }
    }
    return true;
}

// Whatever was dropped before them and however long they are, the kept datagrams come back
// whole, in the order they came, with their senders: packing the slots and joining a long
// datagram must never overwrite one not yet kept.
TEST(DatagramBatch, DatagramsReadInPlaceComeBackWholeAndInOrder) {
    constexpr size_t kSlot = 64;
    const std::string shortOne(40, 's');
    const std::string longOne(700, 'L');
    struct Case {
        const char* name;
        std::vector<Arrival> burst;
    };
    const std::vector<Case> cases = {
        {"all kept", {{"a"}, {"bb"}, {shortOne}}},
        {"dropped ones first", {{"x", false}, {"y", false}, {"a"}, {shortOne}}},
        {"long among dropped", {{"x", false}, {longOne}, {"b"}, {"y", false}, {shortOne + "c"}}},
        {"long first, then a slot's worth", {{longOne}, {"a"}, {"x", false}, {"b"}, {"c"}}},
        {"only long ones", {{longOne}, {longOne + "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatagramBatch batch;
        batch.Add("before", 99, 1);
        std::vector<Arrival> burst = c.burst;
        for (size_t i = 0; i < burst.size(); ++i) burst[i].bytes += "#" + std::to_string(i);
        ASSERT_TRUE(ReadInPlace(batch, burst, kSlot));
        ASSERT_TRUE(batch.Add("after", 98, 1));
        std::vector<std::string> expected = {"before"};
        std::vector<uint32_t> senders = {99};
        for (size_t i = 0; i < burst.size(); ++i) {
            if (!burst[i].kept) continue;
            expected.push_back(burst[i].bytes);
            senders.push_back(static_cast<uint32_t>(i + 1));
        }
        expected.push_back("after");
        senders.push_back(98);
        ASSERT_EQ(batch.Count(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(batch.BytesOf(batch.At(i)), expected[i]) << i;
            EXPECT_EQ(batch.At(i).senderIpv4, senders[i]) << i;
        }
    }
}

// A flood that is mostly shed must not fill batches with the holes of what was dropped: a
// batch read in place holds nearly as many kept datagrams as its slots allow.
TEST(DatagramBatch, DroppedDatagramsLeaveNoHoles) {
    constexpr size_t kSlot = 208;
    std::vector<Arrival> burst;
    for (size_t i = 0; i < 64; ++i) burst.push_back({std::string(200, 'k'), i % 8 == 0});
    DatagramBatch batch;
    while (ReadInPlace(batch, burst, kSlot)) {
    }
    const size_t slotsInABatch =
        DatagramBatch::kCapacityBytes / (kSlot + sizeof(DatagramBatch::Datagram));
    EXPECT_GT(batch.Count(), slotsInABatch * 9 / 10);
}

// Room in memory for more batches than any test here fills.
constexpr size_t kRoomyBytes = 64 * DatagramBatch::kCapacityBytes;

std::vector<std::string> TakeAll(DatagramHandover& handover, size_t* batches = nullptr) {
    std::vector<std::string> texts;
    DatagramBatch taken;
    while (handover.Take(taken)) {
        if (batches) ++*batches;
        for (size_t i = 0; i < taken.Count(); ++i) {
            texts.emplace_back(taken.BytesOf(taken.At(i)));
        }
    }
    return texts;
}

TEST(DatagramHandover, HandsDatagramsOverInOrderAndWakesOnce) {
    DatagramHandover handover(1000, kRoomyBytes);
    DatagramBatch batch;
    batch.Add("one", 1, 1);
    EXPECT_TRUE(handover.Push(batch));  // wakes the GUI thread
    EXPECT_TRUE(batch.Empty());
    batch.Add("two", 2, 2);
    batch.Add("three", 3, 3);
    EXPECT_FALSE(handover.Push(batch));  // a wake-up is already on its way
    EXPECT_TRUE(batch.Empty());

    size_t batches = 0;
    EXPECT_EQ(TakeAll(handover, &batches), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(batches, size_t{1});  // the small batches went as one

    batch.Add("four", 4, 4);
    EXPECT_TRUE(handover.Push(batch));  // nothing left: the next push wakes again
}

TEST(DatagramHandover, FullBatchesStaySeparateAndInOrder) {
    DatagramHandover handover(1 << 20, kRoomyBytes);
    DatagramBatch batch;
    const size_t full = Fill(batch, 500);
    handover.Push(batch);
    batch.Add(Payload(full, 500), 1, 1);  // no room left for it in the first
    handover.Push(batch);

    size_t batches = 0;
    const std::vector<std::string> texts = TakeAll(handover, &batches);
    EXPECT_EQ(batches, size_t{2});
    ASSERT_EQ(texts.size(), full + 1);
    EXPECT_EQ(texts[0], Payload(0, 500));
    EXPECT_EQ(texts.back(), Payload(full, 500));
}

TEST(DatagramHandover, CountsWhatDoesNotFitAndWhatHadNoMemory) {
    DatagramHandover handover(3, kRoomyBytes);
    DatagramBatch batch;
    batch.Add("a", 1, 1);
    batch.Add("b", 1, 1);
    handover.Push(batch);
    batch.Add("c", 1, 1);
    batch.Add("d", 1, 1);
    EXPECT_FALSE(handover.Push(batch));
    EXPECT_TRUE(batch.Empty());
    handover.CountLost(5);
    EXPECT_EQ(handover.Overflowed(), uint64_t{7});
    EXPECT_EQ(TakeAll(handover), (std::vector<std::string>{"a", "b"}));
}

TEST(DatagramHandover, RecycledBatchesComeBackEmpty) {
    DatagramHandover handover(1 << 20, kRoomyBytes);
    DatagramBatch used;
    Fill(used, 100);
    handover.Recycle(std::move(used));

    DatagramBatch batch;
    Fill(batch, 300);
    handover.Push(batch);  // takes the recycled batch in exchange
    EXPECT_TRUE(batch.Empty());
    const size_t count = Fill(batch, 200);
    ExpectHolds(batch, count, 200);
}

// Fresh memory costs page faults and zeroing; the receive thread, with only the kernel's
// buffer to fall behind into, must not pay them while the GUI thread keeps taking batches.
TEST(DatagramHandover, BatchesHandedBackAfterATakeHaveTheirMemoryReady) {
    DatagramHandover handover(1 << 20, kRoomyBytes);
    DatagramBatch batch;
    DatagramBatch taken;
    Fill(batch, 200);
    handover.Push(batch);
    ASSERT_TRUE(handover.Take(taken));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The GUI thread falls behind: every batch it took is still being read, none recycled.
        for (int pushed = 0; pushed < 4; ++pushed) {
            Fill(batch, 200);
            handover.Push(batch);
            EXPECT_TRUE(batch.Backed()) << pushed;
        }
        ASSERT_TRUE(handover.Take(taken));
    }
}

// Full-size datagrams fill batches long before the datagram bound: the memory the waiting
// batches hold is what stops them, and what does not fit is lost like any overflow.
TEST(DatagramHandover, WaitingBatchesAreBoundedInMemory) {
    // Half a batch more gives no room for a third.
    DatagramHandover handover(1 << 20, DatagramBatch::kCapacityBytes * 5 / 2);
    DatagramBatch batch;
    const size_t full = Fill(batch, kMaxSyslogDatagram);
    EXPECT_TRUE(handover.Push(batch));
    ASSERT_EQ(Fill(batch, kMaxSyslogDatagram), full);
    handover.Push(batch);
    ASSERT_EQ(Fill(batch, kMaxSyslogDatagram), full);
    handover.Push(batch);
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(handover.Overflowed(), full);
    // The last waiting batch has no room for it: it would need a batch of its own.
    batch.Add(std::string(kMaxSyslogDatagram, 'y'), 1, 1);
    handover.Push(batch);
    EXPECT_EQ(handover.Overflowed(), full + 1);

    DatagramBatch taken;
    ASSERT_TRUE(handover.Take(taken));  // makes room for one batch again
    batch.Add(std::string(kMaxSyslogDatagram, 'z'), 1, 1);
    handover.Push(batch);
    EXPECT_EQ(handover.Overflowed(), full + 1);
    const std::vector<std::string> rest = TakeAll(handover);
    ASSERT_EQ(rest.size(), full + 1);
    EXPECT_EQ(rest.back(), std::string(kMaxSyslogDatagram, 'z'));
}

// Lines from IPv6 senders and from streams share batches with the routers' datagrams: each
// keeps its sender and transport, also when a small batch joins a waiting one.
TEST(DatagramBatch, KeepsIpv6SendersAndTransportsThroughAJoin) {
    const Ipv6Bytes v6 = *ParseIpv6("2001:db8::7");
    DatagramBatch first;
    ASSERT_TRUE(first.Add("router", 0x0A000001, 514));
    DatagramBatch second;
    ASSERT_TRUE(second.AddFromIpv6("over six", v6, 40000, 5, LineTransport::Tls));
    ASSERT_TRUE(second.Add("over tcp", 0x0A000002, 601, 6, LineTransport::Tcp));
    ASSERT_TRUE(first.Append(second));

    ASSERT_EQ(first.Count(), size_t{3});
    const DatagramBatch::Datagram& router = first.At(0);
    EXPECT_FALSE(router.ipv6);
    EXPECT_EQ(router.transport, LineTransport::Udp);
    const DatagramBatch::Datagram& six = first.At(1);
    EXPECT_EQ(first.BytesOf(six), "over six");
    ASSERT_TRUE(six.ipv6);
    EXPECT_EQ(first.Ipv6SenderOf(six), v6);
    EXPECT_EQ(six.senderIpv4, Ipv6SenderKey(v6));
    EXPECT_EQ(six.senderPort, 40000);
    EXPECT_EQ(six.transport, LineTransport::Tls);
    EXPECT_EQ(six.receivedMs, 5);
    const DatagramBatch::Datagram& tcp = first.At(2);
    EXPECT_EQ(first.BytesOf(tcp), "over tcp");
    EXPECT_EQ(tcp.transport, LineTransport::Tcp);
    EXPECT_EQ(tcp.senderIpv4, 0x0A000002u);
}

TEST(DatagramHandover, SmallBatchesJoiningTheLastOneNeedNoRoomOfTheirOwn) {
    DatagramHandover handover(1 << 20, DatagramBatch::kCapacityBytes);
    DatagramBatch batch;
    for (const char* text : {"a", "b", "c"}) {
        batch.Add(text, 1, 1);
        handover.Push(batch);
    }
    EXPECT_EQ(handover.Overflowed(), uint64_t{0});
    EXPECT_EQ(TakeAll(handover), (std::vector<std::string>{"a", "b", "c"}));
}

// The receive thread sheds by this: crowded from half of the datagram bound, calm again only
// below a sixteenth of it, as the GUI thread takes the batches.
TEST(DatagramHandover, TellsHowFullItIsByEitherBound) {
    DatagramHandover handover(32, kRoomyBytes);
    DatagramBatch batch;
    const auto push = [&](size_t datagrams) {
        for (size_t i = 0; i < datagrams; ++i) batch.Add("x", 1, 1);
        handover.Push(batch);
    };
    EXPECT_EQ(handover.Level(), DatagramHandover::Fill::Calm);
    push(1);
    EXPECT_EQ(handover.Level(), DatagramHandover::Fill::Calm);
    push(1);
    EXPECT_EQ(handover.Level(), DatagramHandover::Fill::Filling);
    push(14);
    EXPECT_EQ(handover.Level(), DatagramHandover::Fill::Crowded);
    TakeAll(handover);
    EXPECT_EQ(handover.Level(), DatagramHandover::Fill::Calm);

    // Two waiting batches of a room for four are crowded however few datagrams they hold.
    DatagramHandover byBytes(1 << 20, 4 * DatagramBatch::kCapacityBytes);
    Fill(batch, 500);
    byBytes.Push(batch);
    EXPECT_EQ(byBytes.Level(), DatagramHandover::Fill::Filling);
    Fill(batch, 500);
    byBytes.Push(batch);
    EXPECT_EQ(byBytes.Level(), DatagramHandover::Fill::Crowded);
}
