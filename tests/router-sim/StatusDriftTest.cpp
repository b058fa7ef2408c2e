/*
 * Samples the simulated router's status at chosen seconds and checks the shape of the series
 * rather than exact values. Each test builds a StatusDrift and asks At() for the numbers at a
 * given time, usually stepping forward and comparing a sample with the one before. The last
 * constructor argument is the restart interval in seconds; the tests that pass 0 include one whose
 * counters must grow for three days without a fall.
 */
#include "StatusDrift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Seconds in a simulated day, short enough that loops over many days stay small: 40 days are 12000
// s, or 2400 samples at 5 s.
constexpr double kDay = 300;

// Compares field by field, so a field added to StatusNumbers goes unnoticed by the seed test until
// it is added here.
bool SameNumbers(const StatusNumbers& a, const StatusNumbers& b) {
    return a.lanTx == b.lanTx && a.lanRx == b.lanRx && a.wanTx == b.wanTx && a.wanRx == b.wanRx &&
           a.wanTxRate == b.wanTxRate && a.wanRxRate == b.wanRxRate && a.upSpeed == b.upSpeed &&
           a.downSpeed == b.downSpeed && a.snrMargin == b.snrMargin &&
           a.attenuation == b.attenuation;
}

TEST(StatusDriftTest, TheSameSeedGivesTheSameNumbersAndAnotherSeedOrRouterOthers) {
    const StatusDrift drift(7, 2, 4, kDay, 0);
    const StatusDrift again(7, 2, 4, kDay, 0);
    const StatusDrift otherSeed(8, 2, 4, kDay, 0);
    const StatusDrift otherRouter(7, 3, 4, kDay, 0);
    // Covers the start, a fraction of a second, a time within the first day and one past the
    // thirteenth (4000 / 300).
    for (double seconds : {0.0, 17.5, 250.0, 4000.0}) {
        EXPECT_TRUE(SameNumbers(drift.At(seconds), again.At(seconds))) << seconds;
    }
    EXPECT_FALSE(SameNumbers(drift.At(100), otherSeed.At(100)));
    EXPECT_FALSE(SameNumbers(drift.At(100), otherRouter.At(100)));
}

TEST(StatusDriftTest, CountersGrowByTheirRatesAndTheWanCarriesHalf) {
    const StatusDrift drift(3, 0, 1, kDay, 0);
    StatusNumbers before = drift.At(0);
    for (double seconds = 5; seconds < 3 * kDay; seconds += 5) {
        const StatusNumbers now = drift.At(seconds);
        EXPECT_GT(now.lanTx, before.lanTx) << seconds;
        EXPECT_GT(now.lanRx, before.lanRx) << seconds;
        // The tolerance of 1 absorbs rounding: a LAN count of 101 halves to 50.5, so 50 and 51
        // both pass.
        EXPECT_NEAR(static_cast<double>(now.wanTx), now.lanTx / 2.0, 1) << seconds;
        EXPECT_NEAR(static_cast<double>(now.wanRx), now.lanRx / 2.0, 1) << seconds;
        // Five seconds of growth match the rates at both ends within their change.
        const auto growth = static_cast<double>(now.wanTx - before.wanTx) / 5;
        // With rates of 1000 and 1100 at the two ends, growth per second may lie between 949 and
        // 1156.
        EXPECT_GE(growth, std::min(before.wanTxRate, now.wanTxRate) * 0.95 - 1) << seconds;
        EXPECT_LE(growth, std::max(before.wanTxRate, now.wanTxRate) * 1.05 + 1) << seconds;
        before = now;
    }
}

TEST(StatusDriftTest, CountersFallBackNearZeroAtEachRestartOnly) {
    constexpr double kEvery = 60;
    const StatusDrift drift(5, 0, 1, kDay, kEvery);
    StatusNumbers before = drift.At(0);
    int restarts = 0;
    // The end is included so that the restart at 600 s counts as the tenth.
    for (double seconds = 1; seconds <= 10 * kEvery; seconds += 1) {
        const StatusNumbers now = drift.At(seconds);
        if (now.lanTx < before.lanTx) {
            ++restarts;
            EXPECT_EQ(static_cast<int>(seconds) % static_cast<int>(kEvery), 0) << seconds;
            // Only what the router counted while it started.
            EXPECT_LT(now.lanTx, 40u) << seconds;
            EXPECT_LT(now.lanRx, 40u) << seconds;
        }
        before = now;
    }
    EXPECT_EQ(restarts, 10);
}

TEST(StatusDriftTest, AdslSpeedsHoldWithRareStepsDown) {
    const StatusDrift drift(11, 4, 8, kDay, 0);
    std::set<int> downSpeeds;
    int steps = 0;
    int previous = drift.At(0).downSpeed;
    for (double seconds = 0; seconds < 40 * kDay; seconds += 5) {
        const StatusNumbers now = drift.At(seconds);
        downSpeeds.insert(now.downSpeed);
        // Counts changes in either direction, so a step down and the return from it make two.
        steps += now.downSpeed != previous;
        previous = now.downSpeed;
        EXPECT_GT(now.upSpeed, 0);
        EXPECT_LT(now.upSpeed, now.downSpeed);
    }
    EXPECT_EQ(downSpeeds.size(), 2u);  // the line's speed and the one after a retrain
    // 160 quarter days: a step is the exception, but it happens.
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 160 / 2);
}

TEST(StatusDriftTest, SnrDriftsWithinItsRangeWhileAttenuationHardlyMoves) {
    for (uint32_t seed : {1u, 2u, 99u}) {
        const StatusDrift drift(seed, 1, 3, kDay, 0);
        int lowestSnr = drift.At(0).snrMargin;
        int highestSnr = lowestSnr;
        std::set<int> attenuations;
        for (double seconds = 0; seconds < 2 * kDay; seconds += 1) {
            const StatusNumbers now = drift.At(seconds);
            lowestSnr = std::min(lowestSnr, now.snrMargin);
            highestSnr = std::max(highestSnr, now.snrMargin);
            attenuations.insert(now.attenuation);
        }
        EXPECT_GE(lowestSnr, 5) << seed;
        EXPECT_LE(highestSnr, 23) << seed;
        EXPECT_GE(highestSnr - lowestSnr, 4) << seed;  // it does drift through a day
        // Together with the next check this allows one value or two neighbours: 30 and 31 pass, 30
        // and 32 do not.
        ASSERT_LE(attenuations.size(), 2u) << seed;
        EXPECT_LE(*attenuations.rbegin() - *attenuations.begin(), 1) << seed;
    }
}

}  // namespace
