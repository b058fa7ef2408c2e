// The viewer's worker: reading a log file of one million lines (about 100 MB) into the index
// of the five tabs, beside `grep -c ''` counting the lines of the same file. The whole load
// into a viewer window, in a fresh process, is measured by viewer_window_bench
// (bench/viewer.sh runs both side by side).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "viewer/ViewerFileReader.h"
#include "viewer/ViewerLineScanner.h"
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

}  // namespace

BENCHMARK_MAIN();
