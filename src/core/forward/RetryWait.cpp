#include "core/forward/RetryWait.h"

#include <algorithm>

int RetryWait::Seconds(int failures, bool linesWait) {
    if (linesWait) return kWhileLinesWaitSeconds;
    // 1, 2, 4, ... seconds; past 2^5 the shift could only overshoot the cap.
    const int doublings = std::clamp(failures - 1, 0, 5);
    return std::min(1 << doublings, kLongestSeconds);
}
