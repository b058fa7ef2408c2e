// What watching a router costs per entry: the activity's bookkeeping for a log line (its
// count, when it was heard and the header's clock reading at most once a second), and the
// clock reading itself, which the line path reaches only once a second per router.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/watch/ClockSkew.h"
#include "core/watch/RouterActivity.h"

namespace {

constexpr int64_t kStartMs = 1'800'000'000'000;

// Lines `gapMs` apart: 0 is a burst, all within the second; 1 is a busy router.
void BM_ActivityPerLine(benchmark::State& state) {
    const int64_t gapMs = state.range(0);
    RouterActivity activity;
    int64_t receivedMs = kStartMs;
    for (auto _ : state) {
        activity.OnLogLine(LogCategory::Firewall, receivedMs);
        activity.OnHeaderTime("Jan  2 03:04:05", {}, receivedMs);
        receivedMs += gapMs;
    }
    benchmark::DoNotOptimize(activity.Counters());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ActivityPerLine)->ArgName("gap_ms")->Arg(0)->Arg(1);

void BM_HeaderClockSkew(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(HeaderClockSkewSeconds("Jan  2 03:04:05", kStartMs));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeaderClockSkew);

}  // namespace

BENCHMARK_MAIN();
