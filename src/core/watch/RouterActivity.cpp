#include "core/watch/RouterActivity.h"

#include <algorithm>

#include "core/watch/ClockSkew.h"

void RouterActivity::OnLogLine(LogCategory category, int64_t receivedMs) {
    ++counters.lines[static_cast<int>(category)];
    OnOtherLine(receivedMs);
}

void RouterActivity::OnOtherLine(int64_t receivedMs) {
    if (receivedMs == 0) return;
    Heard(receivedMs);
    lastLineMs = receivedMs;
}

void RouterActivity::OnStatusReport(int64_t receivedMs) {
    ++counters.statusReports;
    if (receivedMs == 0) return;
    Heard(receivedMs);
    lastStatusMs = receivedMs;
    LearnReportTime(receivedMs);
}

void RouterActivity::OnDroppedFull() {
    ++counters.droppedFull;
}

void RouterActivity::OnHeaderTime(std::string_view headerTime, std::string_view stamp,
                                  int64_t receivedMs) {
    if (receivedMs == 0) return;
    // A receive time before the last look means the monitor's clock was set back: look again.
    if (lastSkewLookMs && receivedMs >= *lastSkewLookMs &&
        receivedMs - *lastSkewLookMs < kSkewLookMs) {
        return;
    }
    lastSkewLookMs = receivedMs;
    clockSkewSeconds = stamp.empty() ? HeaderClockSkewSeconds(headerTime, receivedMs)
                                     : StampClockSkewSeconds(stamp, receivedMs);
}

void RouterActivity::Heard(int64_t receivedMs) {
    lastHeardMs = receivedMs;
}

void RouterActivity::LearnReportTime(int64_t receivedMs) {
    const int64_t sinceGroupMs = receivedMs - reportGroupMs;
    if (reportGroupMs != 0 && sinceGroupMs >= 0 && sinceGroupMs < kSameReportMs) return;
    // A report before the group's start (the clock was set back) starts a group but tells no
    // interval.
    if (reportGroupMs != 0 && sinceGroupMs > 0) {
        intervalsMs[nextInterval] = sinceGroupMs;
        nextInterval = (nextInterval + 1) % kIntervalsKept;
        intervalCount = std::min(intervalCount + 1, kIntervalsKept);
    }
    reportGroupMs = receivedMs;
}

// The median, not the mean: one missed report (an interval twice as long) or one extra
// report (one split in two) among the last eight leaves it where it was, and a router that
// changes its rhythm is followed within five intervals. Of an even count the upper middle one
// counts, so that an odd interval errs towards a later alarm, not a false one.
std::optional<int64_t> RouterActivity::UsualStatusIntervalMs() const {
    if (intervalCount == 0) return std::nullopt;
    std::array<int64_t, kIntervalsKept> sorted = intervalsMs;
    const auto end = sorted.begin() + intervalCount;
    const auto middle = sorted.begin() + intervalCount / 2;
    std::nth_element(sorted.begin(), middle, end);
    return *middle;
}

// A router that sends no status reports has no rhythm to judge a pause by: log lines come
// when something happens, so however long it is quiet it is never taken for silent.
std::optional<int64_t> RouterActivity::SilenceAfterMs(int factor) const {
    const std::optional<int64_t> usualMs = UsualStatusIntervalMs();
    if (!usualMs) return std::nullopt;
    return std::max(kShortestSilenceMs, std::max(factor, 1) * *usualMs);
}

RouterActivity::Change RouterActivity::Check(int64_t nowMs, int factor) {
    if (silent) {
        if (lastHeardMs == heardBeforeSilenceMs) return Change::None;
        silent = false;
        return Change::CameBack;
    }
    const std::optional<int64_t> silenceAfterMs = SilenceAfterMs(factor);
    if (!silenceAfterMs || nowMs - lastHeardMs < *silenceAfterMs) return Change::None;
    silent = true;
    heardBeforeSilenceMs = lastHeardMs;
    return Change::WentSilent;
}
