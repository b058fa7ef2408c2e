#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/types/LogCategory.h"
#include "core/watch/RouterCounters.h"

// What the monitor knows of how a router has been sending: when it was last heard, the rhythm
// of its status reports and whether it has fallen silent, how far its clock is off, and how
// much it sent. The store feeds it every entry, so each call is a few stores: no allocation
// and no clock read, the times are the entries' receive times (0, not known, is ignored).
class RouterActivity {
  public:
    enum class Change { None, WentSilent, CameBack };

    // How many usual status intervals without a word make a router silent, unless set.
    static constexpr int kDefaultSilenceFactor = 3;
    // However quickly a router reports, a shorter pause is no silence.
    static constexpr int64_t kShortestSilenceMs = 60'000;
    // The usual status interval is the median of this many latest ones.
    static constexpr int kIntervalsKept = 8;
    // A router with a line sends its general and its line report one right after the other:
    // reports this close to the first of a group are one report for the rhythm.
    static constexpr int64_t kSameReportMs = 1000;
    // The header time is read at most this often: a router's clock does not drift in a
    // second, and the reading takes the time zone's rules.
    static constexpr int64_t kSkewLookMs = 1000;

    void OnLogLine(LogCategory category, int64_t receivedMs);
    // A line no page files: the router was heard, but it counts nowhere.
    void OnOtherLine(int64_t receivedMs);
    void OnStatusReport(int64_t receivedMs);
    void OnDroppedFull();
    // Compares a (not relayed) line's time with when it came: its full stamp where it has
    // one, else its header time "Mmm dd hh:mm:ss".
    void OnHeaderTime(std::string_view headerTime, std::string_view stamp, int64_t receivedMs);

    int64_t LastHeardMs() const { return lastHeardMs; }  // 0 before anything came
    int64_t LastLineMs() const { return lastLineMs; }
    int64_t LastStatusMs() const { return lastStatusMs; }
    // The usual time between status reports, learnt from those seen; none before two.
    std::optional<int64_t> UsualStatusIntervalMs() const;
    // Silent: nothing heard for `factor` usual status intervals, and at least 60 s.
    // Returns each change once: WentSilent when it falls silent, CameBack at the first
    // check after it is heard again.
    Change Check(int64_t nowMs, int factor);
    bool Silent() const { return silent; }
    // How far the router's clock is off from the monitor's, + ahead, - behind, in seconds,
    // from its latest line; none when not known.
    std::optional<int64_t> ClockSkewSeconds() const { return clockSkewSeconds; }
    const RouterCounters& Counters() const { return counters; }

  private:
    void Heard(int64_t receivedMs);
    void LearnReportTime(int64_t receivedMs);
    std::optional<int64_t> SilenceAfterMs(int factor) const;

    int64_t lastHeardMs = 0;
    int64_t lastLineMs = 0;
    int64_t lastStatusMs = 0;
    // When the latest group of status reports began; 0 before the first.
    int64_t reportGroupMs = 0;
    // A ring of the latest intervals between report groups; the first `intervalCount` hold.
    std::array<int64_t, kIntervalsKept> intervalsMs{};
    int intervalCount = 0;
    int nextInterval = 0;
    bool silent = false;
    // What LastHeardMs was when the router fell silent: any change means it was heard again.
    int64_t heardBeforeSilenceMs = 0;
    std::optional<int64_t> clockSkewSeconds;
    std::optional<int64_t> lastSkewLookMs;
    RouterCounters counters;
};
