// Keeping routers' status reports for the trends: the cost of storing one, the memory a day
// of 255 routers takes, and reading a day back.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/trends/StatusHistory.h"

namespace {

constexpr int kRouters = 255;
constexpr int64_t kEveryMs = 5000;
constexpr int kReportsADay = 17'280;  // one every 5 s
constexpr int64_t kStart = 1'765'000'000'000;

// A day of one router's reports. Quiet: traffic that wanders and a line whose margins drift a
// tenth now and then, as a working router reports. Noisy: every value drawn afresh each time,
// as the router simulator sends them.
std::vector<RouterStatus> DayOfReports(bool noisy) {
    std::mt19937_64 random(3);
    std::vector<RouterStatus> day(kReportsADay);
    uint64_t tx = 1'000'000;
    uint64_t rx = 5'000'000;
    int wanTx = 300;
    int wanRx = 600;
    int snrTenths = 120;
    int attenTenths = 310;
    for (RouterStatus& status : day) {
        tx += 1000 + random() % 4000;
        rx += 5000 + random() % 20'000;
        if (noisy) {
            wanTx = random() % 900;
            wanRx = random() % 900;
            snrTenths = 10 * (6 + random() % 20);
            attenTenths = 10 * (10 + random() % 40);
        } else {
            wanTx = std::max(0, wanTx + static_cast<int>(random() % 41) - 20);
            wanRx = std::max(0, wanRx + static_cast<int>(random() % 81) - 40);
            if (random() % 16 == 0) snrTenths += static_cast<int>(random() % 3) - 1;
            if (random() % 64 == 0) attenTenths += static_cast<int>(random() % 3) - 1;
        }
        status.lan = {std::to_string(tx), std::to_string(rx)};
        status.wan.txRate = std::to_string(wanTx);
        status.wan.rxRate = std::to_string(wanRx);
        status.adsl = {1,
                       "G.dmt",
                       "SHOWTIME",
                       "1024",
                       "8192",
                       std::to_string(snrTenths / 10) + "." + std::to_string(snrTenths % 10),
                       std::to_string(attenTenths / 10) + "." + std::to_string(attenTenths % 10)};
    }
    return day;
}

// Storing one report in a history that already holds a day, so that old blocks go as new
// ones fill.
void BM_AddReport(benchmark::State& state) {
    const std::vector<RouterStatus> day = DayOfReports(state.range(0) != 0);
    StatusHistory history;
    int64_t t = kStart;
    for (const RouterStatus& status : day) history.Add(t += kEveryMs, status);
    size_t i = 0;
    for (auto _ : state) {
        history.Add(t += kEveryMs, day[i]);
        if (++i == day.size()) i = 0;
    }
    benchmark::DoNotOptimize(history.Count());
}
BENCHMARK(BM_AddReport)->ArgName("noisy")->Arg(0)->Arg(1);

// 255 routers reporting every 5 s for a day, 4.4 M reports; each router starts its day at
// another report, so their histories differ.
void BM_FillDay255Routers(benchmark::State& state) {
    const std::vector<RouterStatus> day = DayOfReports(state.range(0) != 0);
    size_t bytes = 0;
    size_t points = 0;
    for (auto _ : state) {
        std::vector<StatusHistory> histories(kRouters);
        for (int i = 0; i < kReportsADay; ++i) {
            for (int r = 0; r < kRouters; ++r) {
                const RouterStatus& status = day[(i + r * 67) % kReportsADay];
                histories[r].Add(kStart + i * kEveryMs + r, status);
            }
        }
        state.PauseTiming();
        bytes = 0;
        points = 0;
        for (const StatusHistory& history : histories) {
            bytes += history.MemoryBytes();
            points += history.Count();
        }
        histories.clear();
        state.ResumeTiming();
    }
    const double reports = static_cast<double>(kRouters) * kReportsADay;
    state.counters["MiB"] = static_cast<double>(bytes) / (1024 * 1024);
    state.counters["bytes_per_report"] = static_cast<double>(bytes) / reports;
    state.counters["points_kept"] = static_cast<double>(points);
    state.counters["us_per_report"] =
        benchmark::Counter(reports * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillDay255Routers)
    ->ArgName("noisy")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Reading one router's day back, as the trends view does when it redraws.
void BM_ForEachDay(benchmark::State& state) {
    const std::vector<RouterStatus> day = DayOfReports(false);
    StatusHistory history;
    int64_t t = kStart;
    for (const RouterStatus& status : day) history.Add(t += kEveryMs, status);
    for (auto _ : state) {
        double sum = 0;
        history.ForEach(0, [&](const StatusPoint& point) { sum += point.wanTxRate; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(history.Count()));
}
BENCHMARK(BM_ForEachDay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
