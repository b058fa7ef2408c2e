#include "core/trends/StatusHistory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Gauges beyond this many fixed-point steps are no reading a plot could show; keeping them
// out also keeps every difference between two of them within 64 bits.
constexpr double kLargestGauge = 1e15;

// Takes the leading digits and ignores what follows them; text that starts with none, or a number
// beyond 64 bits, gives no value.
std::optional<uint64_t> ReadCounter(const std::string& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<int64_t> ReadGauge(const std::string& text, int scale) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    const double steps = value * scale;
    // Tested before llround, whose result must fit 64 bits, and on the scaled value: 6.5 at scale
    // 10 counts as 65 steps.
    if (std::fabs(steps) > kLargestGauge) return std::nullopt;
    return std::llround(steps);
}

std::array<const std::string*, StatusSample::kGauges> GaugeTexts(const RouterStatus& status) {
    return {&status.wan.txRate,     &status.wan.rxRate,     &status.adsl.upSpeed,
            &status.adsl.downSpeed, &status.adsl.snrMargin, &status.adsl.loopAtten};
}

}  // namespace

void StatusHistory::Add(int64_t timeMs, const RouterStatus& status) {
    ++version;
    const int64_t units = timeMs / StatusSample::kUnitMs;
    // A report up to 60 s older than the newest point does not clear anything: it falls into the
    // branch below and updates that point.
    if (newest && units < newest->timeUnits - kClockSetBackMs / StatusSample::kUnitMs) Clear();
    const Counters counters{ReadCounter(status.lan.txPackets), ReadCounter(status.lan.rxPackets)};
    if (newest && units < newest->timeUnits + kPointSpacingMs / StatusSample::kUnitMs) {
        // The newest point keeps its time and takes the latest values, so that reports sent
        // together (the general one and the ADSL one) make one point.
        newestMark.counters = counters;
        newest = SampleOf(newest->timeUnits, counters, status);
        return;
    }
    if (newest) {
        // Store must run before `before` moves on, since a new block starts at the time of the
        // point preceding the stored one.
        Store(*newest);
        before = newestMark;
    }
    newestMark = {units, counters};
    newest = SampleOf(units, counters, status);
    DropExpired();
}

void StatusHistory::ForEach(int64_t fromMs,
                            const std::function<void(const StatusPoint&)>& visit) const {
    const auto visitFrom = [&](const StatusSample& sample, int64_t previousUnits) {
        const StatusPoint point = ToStatusPoint(sample, previousUnits);
        if (point.timeMs >= fromMs) visit(point);
    };
    for (const HistoryBlock& block : blocks) {
        // Times rise along a block, so its last one tells whether the whole block can be skipped
        // undecoded.
        if (block.LastUnits() * StatusSample::kUnitMs >= fromMs) block.ForEach(visitFrom);
    }
    // The very first point has no predecessor and passes its own time, which leaves its LAN rates
    // NaN.
    if (newest) visitFrom(*newest, before ? before->units : newest->timeUnits);
}

size_t StatusHistory::Count() const {
    return storedCount + (newest ? 1 : 0);
}

size_t StatusHistory::MemoryBytes() const {
    return blocks.capacity() * sizeof(HistoryBlock);
}

void StatusHistory::Clear() {
    blocks.clear();
    storedCount = 0;
    before.reset();
    newest.reset();
}

StatusSample StatusHistory::SampleOf(int64_t units, const Counters& counters,
                                     const RouterStatus& status) const {
    StatusSample sample;
    sample.timeUnits = units;
    sample.newSegment = !before;
    // Both counters are checked before a rise is taken, as a drop in one voids both: tx from 900
    // to 40 with rx from 500 to 700 gives a new segment and no rises.
    for (int i = 0; i < StatusSample::kLanCounters && before; ++i) {
        const std::optional<uint64_t>& previous = before->counters[i];
        if (previous && counters[i] && *counters[i] < *previous) sample.newSegment = true;
    }
    for (int i = 0; i < StatusSample::kLanCounters && !sample.newSegment; ++i) {
        const std::optional<uint64_t>& previous = before->counters[i];
        if (previous && counters[i]) sample.lanRise[i] = *counters[i] - *previous;
    }
    const auto texts = GaugeTexts(status);
    for (int i = 0; i < StatusSample::kGauges; ++i) {
        sample.gauges[i] = ReadGauge(*texts[i], StatusSample::kGaugeScale[i]);
    }
    return sample;
}

void StatusHistory::Store(const StatusSample& sample) {
    ++storedCount;
    if (!blocks.empty() && blocks.back().Append(sample)) return;
    if (blocks.size() == kMaxBlocks) DropOldestBlock();
    // Grown by hand, in small steps: a block is 4 KiB, and the capacity never passes
    // kMaxBlocks.
    if (blocks.size() == blocks.capacity()) {
        // Below a capacity of 8 the division gives 0, hence the minimum of 1; at 57 the step is 7,
        // and 64 is cut to 62.
        const size_t step = std::max<size_t>(1, blocks.capacity() / 8);
        blocks.reserve(std::min(kMaxBlocks, blocks.capacity() + step));
    }
    blocks.emplace_back(before ? before->units : sample.timeUnits);
    // An empty block has room for the longest sample, so the result needs no check.
    blocks.back().Append(sample);
}

void StatusHistory::DropExpired() {
    const int64_t oldestKept = newest->timeUnits - kKeptMs / StatusSample::kUnitMs;
    while (!blocks.empty() && blocks.front().LastUnits() < oldestKept) DropOldestBlock();
}

void StatusHistory::DropOldestBlock() {
    storedCount -= blocks.front().Count();
    blocks.erase(blocks.begin());
}
