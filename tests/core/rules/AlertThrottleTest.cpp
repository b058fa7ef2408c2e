#include <gtest/gtest.h>

#include "core/rules/AlertThrottle.h"

namespace {

TEST(AlertThrottleTest, NotifiesOnceAMinutePerRuleAndRouterAndSumsWhatItHeldBack) {
    AlertThrottle throttle;
    int64_t now = 1'000'000;
    EXPECT_EQ(throttle.Pass(0, "rtr3", now), 0u);
    // Another router and another rule have minutes of their own.
    EXPECT_EQ(throttle.Pass(0, "rtr4", now), 0u);
    EXPECT_EQ(throttle.Pass(1, "rtr3", now), 0u);
    for (int i = 0; i < 56; ++i) EXPECT_FALSE(throttle.Pass(0, "rtr3", now + 1000 + i));
    EXPECT_TRUE(throttle.TakeDue(now + 59'999).empty());
    // The next match after the minute carries the sum.
    EXPECT_EQ(throttle.Pass(0, "rtr3", now + 60'000), 56u);
    EXPECT_FALSE(throttle.Pass(0, "rtr3", now + 60'001));
}

TEST(AlertThrottleTest, HeldBackMatchesGetANoticeOfTheirOwnOnceTheMinuteIsOver) {
    AlertThrottle throttle;
    ASSERT_EQ(throttle.Pass(2, "rtr1", 0), 0u);
    EXPECT_FALSE(throttle.Pass(2, "rtr1", 10));
    EXPECT_FALSE(throttle.Pass(2, "rtr1", 20));
    EXPECT_TRUE(throttle.TakeDue(59'999).empty());
    const auto due = throttle.TakeDue(60'000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].rule, 2u);
    EXPECT_EQ(due[0].router, "rtr1");
    EXPECT_EQ(due[0].heldBack, 2u);
    // That notice starts a minute of its own: told once, not again.
    EXPECT_TRUE(throttle.TakeDue(200'000).empty());
    EXPECT_FALSE(throttle.Pass(2, "rtr1", 60'001));
    EXPECT_EQ(throttle.Pass(2, "rtr1", 120'000), 1u);
}

}  // namespace
