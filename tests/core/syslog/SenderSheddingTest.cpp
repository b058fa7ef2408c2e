#include <gtest/gtest.h>

#include <cstdint>

#include "core/syslog/SenderShedding.h"

namespace {

using Fill = DatagramHandover::Fill;

constexpr uint32_t kRouter = 0xC0A80101;
// A flood's sender that the store took in the flood's first moments.
constexpr uint32_t kFiledFlooder = 0xC0A80202;
constexpr uint32_t kStranger = 0xC0A80303;

}  // namespace

// Only a crowded hand-over sheds, and then only senders not known well before the backlog
// began; it goes on until the backlog is calm again, however it dips in between.
TEST(SenderShedding, ShedsSendersNotKnownWellBeforeTheBacklogUntilItIsCalm) {
    KnownSenders known;
    SenderShedding shedding(known);
    known.Note(kRouter, 10'000);
    shedding.Update(Fill::Calm, 12'000);
    // The flood begins; its first senders are filed while the backlog grows.
    known.Note(kFiledFlooder, 12'010);
    shedding.Update(Fill::Filling, 12'100);
    EXPECT_FALSE(shedding.Sheds(kStranger));
    shedding.Update(Fill::Crowded, 12'500);
    EXPECT_FALSE(shedding.Sheds(kRouter));
    EXPECT_TRUE(shedding.Sheds(kFiledFlooder));
    EXPECT_TRUE(shedding.Sheds(kStranger));
    shedding.Update(Fill::Filling, 13'000);
    EXPECT_TRUE(shedding.Sheds(kFiledFlooder));
    // Seconds into the flood the flooder is no better placed.
    shedding.Update(Fill::Crowded, 20'000);
    EXPECT_TRUE(shedding.Sheds(kFiledFlooder));
    shedding.Update(Fill::Calm, 21'000);
    EXPECT_FALSE(shedding.Sheds(kStranger));
    // The flood crowds the hand-over again a moment later: the same overload, the flooder no
    // older in it.
    shedding.Update(Fill::Crowded, 21'500);
    EXPECT_TRUE(shedding.Sheds(kFiledFlooder));
    EXPECT_FALSE(shedding.Sheds(kRouter));
}

// A router first heard just before the backlog began has not been known long enough; it is
// in the next overload, once this one has settled.
TEST(SenderShedding, TenureCountsFromTheLastCalmMoment) {
    KnownSenders known;
    SenderShedding shedding(known);
    known.Note(kRouter, 5'000);
    shedding.Update(Fill::Calm, 5'500);
    shedding.Update(Fill::Crowded, 5'600);
    EXPECT_TRUE(shedding.Sheds(kRouter));
    // Crowded again soon after: the same overload.
    shedding.Update(Fill::Calm, 5'000 + SenderShedding::kTenureMs);
    shedding.Update(Fill::Crowded, 7'000);
    EXPECT_TRUE(shedding.Sheds(kRouter));
    // Once it has settled, a new overload keeps what was known a second before it began.
    const int64_t settled = 7'000 + SenderShedding::kSettleMs + 1;
    shedding.Update(Fill::Calm, settled);
    shedding.Update(Fill::Crowded, settled + 100);
    EXPECT_FALSE(shedding.Sheds(kRouter));
}
