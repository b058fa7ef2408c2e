/*
 * Checks how log lines travel from a producer to a consumer: they are gathered in a batch, the
 * batch is pushed into a handover, and the consumer takes out the waiting batches together. The
 * helpers build numbered batches and copy them out as comparable values. Push empties the batch it
 * gets and answers whether the consumer must be woken, so the tests follow that answer along with
 * the byte limit and the count of lost lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/forward/ForwardBatch.h"
#include "core/forward/ForwardHandover.h"

namespace {

struct SeenLine {
    std::string bytes;
    std::string address;
    int64_t receivedMs;
    bool operator==(const SeenLine&) const = default;
};

// Copies bytes and address into strings, so the result outlives the batch; callers pass
// temporaries such as BatchOf(0, 2).
std::vector<SeenLine> LinesOf(const ForwardBatch& batch) {
    std::vector<SeenLine> lines;
    batch.ForEach([&](const ForwardBatch::Line& line) {
        lines.push_back({std::string(line.bytes), std::string(line.address), line.receivedMs});
    });
    return lines;
}

// The number serves both as text and as receivedMs, so a line can be recognised by its time alone.
ForwardBatch BatchOf(int first, int count) {
    ForwardBatch batch;
    for (int i = first; i < first + count; ++i) batch.Add(std::to_string(i), "10.0.0.1", i);
    return batch;
}

TEST(ForwardBatch, GivesBackEachLineWithItsAddressAndTimeInOrder) {
    const std::vector<SeenLine> added = {
        {"<13>first line", "192.168.1.1", 1765836118123},
        {"", "10.0.0.2", -1},  // an empty line and a time before the epoch survive
        {std::string("nul\0inside", 10), "255.255.255.255", 0},
        {std::string(70000, 'x'), "1.2.3.4", INT64_MAX},
    };
    ForwardBatch batch;
    for (const SeenLine& line : added) batch.Add(line.bytes, line.address, line.receivedMs);
    EXPECT_EQ(batch.Count(), added.size());
    EXPECT_EQ(LinesOf(batch), added);

    batch.Clear();
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.Bytes(), 0u);
    EXPECT_TRUE(LinesOf(batch).empty());
}

TEST(ForwardHandover, WakesOnlyOnTheFirstPushSinceTheLastTake) {
    ForwardHandover handover;
    ForwardBatch batch = BatchOf(0, 2);
    EXPECT_TRUE(handover.Push(batch));
    EXPECT_TRUE(batch.Empty());
    batch = BatchOf(2, 1);
    EXPECT_FALSE(handover.Push(batch));

    std::vector<ForwardBatch> taken = handover.Take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(LinesOf(taken[0]), LinesOf(BatchOf(0, 2)));
    EXPECT_EQ(LinesOf(taken[1]), LinesOf(BatchOf(2, 1)));
    EXPECT_TRUE(handover.Take().empty());

    batch = BatchOf(3, 1);
    EXPECT_TRUE(handover.Push(batch));
}

TEST(ForwardHandover, ABatchPastTheLimitIsLostWithoutAWakeUpAndRoomComesBackAfterATake) {
    // Numbers 0 to 8 have one digit, so the first three batches are equally large and two of them
    // fill the limit exactly.
    const size_t oneBatch = BatchOf(0, 3).Bytes();
    ForwardHandover handover(oneBatch * 2);
    ForwardBatch batch = BatchOf(0, 3);
    EXPECT_TRUE(handover.Push(batch));
    batch = BatchOf(3, 3);
    EXPECT_FALSE(handover.Push(batch));  // exactly at the limit: kept
    batch = BatchOf(6, 3);
    EXPECT_FALSE(handover.Push(batch));
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(handover.Lost(), 3u);

    EXPECT_EQ(handover.Take().size(), 2u);
    batch = BatchOf(9, 3);
    EXPECT_TRUE(handover.Push(batch));
    EXPECT_EQ(handover.Lost(), 3u);
}

TEST(ForwardHandover, AConsumerOnAnotherThreadSeesEveryLineInOrderOrItIsCountedLost) {
    constexpr int kBatches = 2000;
    constexpr int kLinesEach = 5;
    // Small enough that the producer outruns the consumer now and then.
    ForwardHandover handover(BatchOf(0, kLinesEach).Bytes() * 8);
    std::vector<int64_t> seen;
    std::thread consumer([&] {
        // Ends when lines seen and lost add up to 10000; a line neither delivered nor counted
        // would keep this loop running.
        while (seen.size() + handover.Lost() < size_t{kBatches} * kLinesEach) {
            for (const ForwardBatch& batch : handover.Take())
                batch.ForEach(
                    [&](const ForwardBatch::Line& line) { seen.push_back(line.receivedMs); });
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kBatches; ++i) {
        ForwardBatch batch = BatchOf(i * kLinesEach, kLinesEach);
        handover.Push(batch);
    }
    // The consumer thread owns seen until this join; only then may it be read here.
    consumer.join();

    EXPECT_EQ(seen.size() + handover.Lost(), size_t{kBatches} * kLinesEach);
    // Strictly rising numbers rule out repeats and swaps, while gaps stay allowed for lost
    // batches.
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "at " << i;
}

}  // namespace
