// The viewer's worker: reading a log file of one million lines (about 100 MB) into the index
// of the tabs, beside `grep -c ''` counting the lines of the same file; and a filter looking
// through every row of the tab of all entries, with the plain and the regular-expression
// matcher, beside `grep -ci` counting the lines that hold the same piece. The whole load
// into a viewer window, in a fresh process, is measured by viewer_window_bench
// (bench/viewer.sh runs both side by side).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProcessStatus.h"
#include "core/find/RowFilter.h"
#include "core/viewer/ViewerFileFollower.h"
#include "core/viewer/ViewerFileReader.h"
#include "core/viewer/ViewerLineScanner.h"
#include "core/viewer/ViewerRowMatching.h"
#include "gui/find/TextMatcherFactory.h"
#include "viewer_bench_log.h"

namespace fs = std::filesystem;

namespace {

const std::string& LogBytes() {
    static const std::string bytes = MakeViewerBenchLog();
    return bytes;
}

// Written once for the run, removed when the run ends.
class LogFile {
  public:
    LogFile()
        : path(fs::temp_directory_path() /
               ("quolmar-viewer-bench-" + std::to_string(getpid()) + ".log")) {
        WriteViewerBenchLog(path);
    }
    ~LogFile() {
        fs::remove(path);
        fs::remove(path.string() + ".count");
    }

    const fs::path path;
};

const fs::path& LogPath() {
    static const LogFile file;
    return file.path;
}

void SetFileCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kViewerBenchLines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LogBytes().size()));
}

// The index is kept by the viewer; freeing it is not part of a load.
void BM_ReadViewerFile(benchmark::State& state) {
    const fs::path& file = LogPath();
    ViewerReadPlan plan;
    plan.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        ViewerFileLoad load = ReadViewerFile(file, {}, plan);
        if (load.status != ViewerReadStatus::Loaded) return state.SkipWithError("load failed");
        state.PauseTiming();
        load = {};
        state.ResumeTiming();
    }
    SetFileCounters(state);
}
BENCHMARK(BM_ReadViewerFile)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scan alone, over the file already in memory, in the reader's pieces.
void BM_ScanLogBytesInMemory(benchmark::State& state) {
    const std::string& bytes = LogBytes();
    const size_t piece = ViewerReadPlan().pieceBytes;
    for (auto _ : state) {
        auto arena = ViewerRowArena::ForFile(bytes.size(), 1);
        ViewerLineScanner scanner(*arena);
        for (size_t at = 0, rest = 0; at < bytes.size();) {
            const size_t size = std::min(piece, bytes.size() - at);
            rest += size - scanner.ScanLines({bytes.data() + at - rest, rest + size}, at - rest);
            at += size;
        }
        benchmark::DoNotOptimize(scanner.TakeRows());
        state.PauseTiming();
        arena.reset();
        state.ResumeTiming();
    }
    SetFileCounters(state);
}
BENCHMARK(BM_ScanLogBytesInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: counting the lines of the same file. The count goes to a file, since GNU grep
// stops at the first match when its output goes to /dev/null.
void BM_GrepCountLines(benchmark::State& state) {
    const std::string command =
        "grep -c '' '" + LogPath().string() + "' > '" + LogPath().string() + ".count'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
    }
    SetFileCounters(state);
}
BENCHMARK(BM_GrepCountLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pieces a user filters by: one in a fifth of the lines, and one in none.
constexpr const char* kFilterPieces[] = {"ipsec", "no such text"};

// A filter over the tab of all entries (700 000 rows), reading the file through the page
// cache as the viewer does; the piece typed into the filter bar as plain text (regex:0) or
// as a regular expression (regex:1), on the same rows.
void BM_FilterAllEntries(benchmark::State& state) {
    const auto index = ReadViewerFile(LogPath()).index;
    if (!index) return state.SkipWithError("load failed");
    const ViewerTabRows& rows = index->Rows(ViewerTabId::AllEntries());
    const RowFilter filter(MakeTextMatcher(QString::fromLatin1(kFilterPieces[state.range(1)]),
                                           state.range(2) != 0, nullptr),
                           false);
    size_t shown = 0;
    for (auto _ : state) {
        const auto found = MatchViewerRows(index->File(), rows, 0, rows.Count(), filter, {},
                                           static_cast<unsigned>(state.range(0)));
        if (!found) return state.SkipWithError("stopped");
        shown = found->size();
    }
    state.counters["shown"] = static_cast<double>(shown);
    SetFileCounters(state);
}
BENCHMARK(BM_FilterAllEntries)
    ->ArgNames({"threads", "piece", "regex"})
    ->ArgsProduct({{1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick of the filter: counting the lines that hold the piece, in any case.
void BM_GrepCountMatches(benchmark::State& state) {
    const std::string command = "grep -ci '" + std::string(kFilterPieces[state.range(0)]) + "' '" +
                                LogPath().string() + "' > '" + LogPath().string() + ".count'";
    for (auto _ : state) {
        // grep's status is 1 when no line matches.
        if (std::system(command.c_str()) == -1) state.SkipWithError("grep failed");
    }
    SetFileCounters(state);
}
BENCHMARK(BM_GrepCountMatches)
    ->ArgName("piece")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A followed file that grows by one line a tick, as a quiet recording does: each tick's
// stat, read, scan and join, and what thousands of ticks add to memory and address space.
void BM_FollowOneLineATick(benchmark::State& state) {
    const std::string path = LogPath().string() + ".followed";
    const std::string line = LogBytes().substr(0, LogBytes().find('\n') + 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << line;
    const auto index = ReadViewerFile(path).index;
    if (!index) return state.SkipWithError("load failed");
    ViewerFileFollower follower(index);
    std::ofstream file(path, std::ios::binary | std::ios::app);
    const double resident = StatusMiB("VmRSS");
    const double addressSpace = StatusMiB("VmSize");
    for (auto _ : state) {
        state.PauseTiming();
        file << line << std::flush;
        state.ResumeTiming();
        auto growth = follower.ReadGrowth(index->Continuations());
        if (growth.status != ViewerFileFollower::GrowthStatus::Grown) {
            return state.SkipWithError("no growth");
        }
        index->AddGrowth(std::move(growth.rows), growth.state);
    }
    state.counters["rows"] = static_cast<double>(index->RowCount(ViewerTabId::AllEntries()));
    state.counters["resident_growth_MiB"] = StatusMiB("VmRSS") - resident;
    state.counters["address_space_growth_MiB"] = StatusMiB("VmSize") - addressSpace;
    std::filesystem::remove(path);
}
BENCHMARK(BM_FollowOneLineATick)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
