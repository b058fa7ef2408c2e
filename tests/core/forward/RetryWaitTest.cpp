/*
 * Checks the seconds to wait before the next try, from the number of failures and whether lines
 * wait.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/forward/RetryWait.h"

namespace {

TEST(RetryWait, OneSecondWhileLinesWaitAndDoublingUpTo30SecondsOtherwise) {
    struct Case {
        int failures;
        bool linesWait;
        int seconds;
    };
    // The sixth failure would double to 32 and is held at 30; INT_MAX must not overflow on the way
    // there. Zero and negative counts wait one second.
    const std::vector<Case> cases = {
        {1, false, 1},  {2, false, 2},  {3, false, 4},        {4, false, 8},  {5, false, 16},
        {6, false, 30}, {7, false, 30}, {INT_MAX, false, 30}, {0, false, 1},  {1, true, 1},
        {5, true, 1},   {6, true, 1},   {100, true, 1},       {-3, false, 1}, {INT_MAX, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RetryWait::Seconds(c.failures, c.linesWait), c.seconds)
            << c.failures << " failures, lines waiting: " << c.linesWait;
    }
}

}  // namespace
