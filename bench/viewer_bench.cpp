// Loading a log file of one million lines (about 100 MB) into the viewer's rows, beside
// `grep -c ''` counting the lines of the same file, and the memory the load needs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/LogFileFormat.h"
#include "viewer/ViewerFileReader.h"
#include "viewer/ViewerLogParser.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1'000'000;

// Recorded lines over the five categories, one in ten of a severity the viewer hides.
std::string MakeLogBytes() {
    const int priorities[] = {134, 141, 150, 158, 166, 133, 142, 149, 157, 132};
    const std::string texts[] = {
        "FW: drop TCP 10.0.0.5:4431 -> 192.168.1.20:22 SYN",
        "VPN: IPsec SA established peer 203.0.113.7 spi 0x1a2b3c4d lifetime 28800 s",
        "USER: admin login from 192.168.1.44 via web",
        "CALL: outgoing 0123456789 duration 00:03:12 line 1 codec G.711",
        "WAN: PPPoE session up, IP 198.51.100.9, DNS 198.51.100.1 198.51.100.2",
    };
    std::string bytes;
    bytes.reserve(size_t{kLines} * 110);
    SyslogEntry entry;
    entry.host = "gw01";
    for (int i = 0; i < kLines; ++i) {
        const int priority = priorities[i % 10];
        entry.facility = priority >> 3;
        entry.severity = priority & 7;
        entry.time =
            "Jan  2 03:" + std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50);
        entry.text = texts[i % 5] + " seq " + std::to_string(i);
        AppendLogLine(bytes, entry);
    }
    return bytes;
}

const std::string& LogBytes() {
    static const std::string bytes = MakeLogBytes();
    return bytes;
}

// The file lives for the run and is removed at exit.
const fs::path& LogFile() {
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() /
                              ("quolmar-viewer-bench-" + std::to_string(getpid()) + ".log");
        std::ofstream(file, std::ios::binary) << LogBytes();
        std::atexit([] { fs::remove(LogFile()); });
        return file;
    }();
    return path;
}

void SetFileCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LogBytes().size()));
}

// The rows are kept by the viewer; freeing them is not part of a load.
template <typename Load>
void KeepRowsOutOfTheTiming(benchmark::State& state, Load load) {
    for (auto _ : state) {
        auto rows = load();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        { auto drop = std::move(rows); }
        state.ResumeTiming();
    }
    SetFileCounters(state);
}

void BM_ReadViewerFile(benchmark::State& state) {
    const fs::path& file = LogFile();
    KeepRowsOutOfTheTiming(state, [&] { return ReadViewerFile(file); });
}
BENCHMARK(BM_ReadViewerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseLogBytesInMemory(benchmark::State& state) {
    const std::string& bytes = LogBytes();
    KeepRowsOutOfTheTiming(state, [&] { return ParseLogBytes(bytes); });
}
BENCHMARK(BM_ParseLogBytesInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor a line reader can hope for: counting the lines of the same file.
void BM_GrepCountLines(benchmark::State& state) {
    const std::string command = "grep -c '' '" + LogFile().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
    }
    SetFileCounters(state);
}
BENCHMARK(BM_GrepCountLines)->Unit(benchmark::kMillisecond)->UseRealTime();

long ResidentKiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One load as a freshly started viewer meets it, measured in a child so that nothing the
// benchmark process allocated before counts. The child first gives the heap that earlier
// benchmarks freed back to the system: otherwise the load would reuse pages already
// resident, seem to need no memory, and skip the first touch of fresh pages, which on a
// virtual machine costs more than the parsing. Reports the load's time, its peak resident
// memory and what the rows keep, each less what the child held before.
struct ColdLoadFigures {
    double milliseconds;
    long peakKiB;
    long keptKiB;
};

ColdLoadFigures LoadInThisProcess(const fs::path& file) {
    malloc_trim(0);
    const long before = ResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    const ViewerFileLoad load = ReadViewerFile(file);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(load);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {took.count(), usage.ru_maxrss - before, ResidentKiB() - before};
}

void BM_ColdLoad(benchmark::State& state) {
    const fs::path& file = LogFile();
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return state.SkipWithError("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            const ColdLoadFigures figures = LoadInThisProcess(file);
            _exit(write(pipeEnds[1], &figures, sizeof figures) == sizeof figures ? 0 : 1);
        }
        ColdLoadFigures figures{};
        const bool read = ::read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        waitpid(child, nullptr, 0);
        if (!read) return state.SkipWithError("the child did not report");
        state.counters["load_ms"] = figures.milliseconds;
        state.counters["file_MiB"] = static_cast<double>(LogBytes().size()) / (1 << 20);
        state.counters["peak_MiB"] = static_cast<double>(figures.peakKiB) / 1024;
        state.counters["rows_MiB"] = static_cast<double>(figures.keptKiB) / 1024;
    }
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
