// Finding in log rows: a filter applied to a live page's model holding a full list, with the plain
// and the regular-expression matcher, and the plain matcher's raw scan over a file's worth of
// lines.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/find/RowFilter.h"
#include "core/find/SubstringMatcher.h"
#include "gui/find/RegexMatcher.h"
#include "gui/rows/LogTableModel.h"

namespace {

struct Row {
    std::string time;
    std::string host;
    std::string text;
};

// Firewall lines of about 100 bytes, dropped and let through, between random addresses;
// one source in about 250 is 198.51.100.23.
std::string FirewallLine(std::mt19937& random) {
    const auto address = [&](const char* net) {
        return std::string(net) + std::to_string(random() % 250 + 1);
    };
    const std::string verdict = random() % 2 ? "DROP" : "ACCEPT";
    const std::string source = address(random() % 2 ? "198.51.100." : "203.0.113.");
    return "FW: " + verdict + " IN=ppp0 OUT=br0 SRC=" + source + " DST=" + address("192.168.1.") +
           " LEN=60 PROTO=TCP SPT=" + std::to_string(1024 + random() % 60000) +
           " DPT=" + std::to_string(random() % 2 ? 443 : random() % 1024) + " SYN";
}

// A full live list: 99 999 rows, as the page's model holds them.
const std::deque<Row>& LiveRows() {
    static const std::deque<Row> rows = [] {
        std::deque<Row> made;
        std::mt19937 random(99999);
        for (int i = 0; i < 99999; ++i) {
            const int second = i % 60;
            made.push_back({"Dec 15 19:" + std::to_string(10 + i % 50) + ":" +
                                (second < 10 ? "0" : "") + std::to_string(second),
                            "192.168.1.1", FirewallLine(random)});
        }
        return made;
    }();
    return rows;
}

// A million lines of a log file, each ended by a line feed, as one buffer. With
// QUOLMAR_FIND_BENCH_FILE set, they are also written there, to time other tools on them.
const std::string& MillionLines() {
    static const std::string buffer = [] {
        std::string made;
        std::mt19937 random(1000000);
        for (int i = 0; i < 1000000; ++i)
            made += "Dec 15 19:10:11 gw " + FirewallLine(random) + "\n";
        if (const char* path = std::getenv("QUOLMAR_FIND_BENCH_FILE")) {
            std::ofstream(path, std::ios::binary) << made;
        }
        return made;
    }();
    return buffer;
}

// A live page's model holding a full list: 99 999 rows, as the store fills it.
LogTableModel& LivePage() {
    static LogTableModel* model = [] {
        auto* made = new LogTableModel;
        SyslogEntry entry;
        for (const Row& row : LiveRows()) {
            entry.time = row.time;
            entry.host = row.host;
            entry.text = row.text;
            made->InsertTop(entry);
        }
        made->Flush();
        return made;
    }();
    return *model;
}

// The filter as the page applies it: every row looked at, the shown rows' numbers listed
// again and the view told to read them, as when the user has typed.
void ApplyFilter(benchmark::State& state, const RowFilter& filter) {
    LogTableModel& model = LivePage();
    for (auto _ : state) {
        model.SetFilter(filter);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["shown"] = static_cast<double>(model.rowCount());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(model.TotalRows()));
}

void BM_FilterRows_Substring(benchmark::State& state, const char* piece) {
    ApplyFilter(state, RowFilter(std::make_shared<SubstringMatcher>(piece), false));
}
BENCHMARK_CAPTURE(BM_FilterRows_Substring, rare_address, "src=198.51.100.23 ")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRows_Substring, common_word, "drop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRows_Substring, nowhere, "no such text")->Unit(benchmark::kMillisecond);

void BM_FilterRows_Regex(benchmark::State& state, const char* pattern) {
    ApplyFilter(state, RowFilter(RegexMatcher::Make(pattern, nullptr), false));
}
// The same rows as the plain filter above, with the same pieces as expressions, and one that
// only an expression can say.
BENCHMARK_CAPTURE(BM_FilterRows_Regex, rare_address, "src=198\\.51\\.100\\.23\\b")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRows_Regex, common_word, "drop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRows_Regex, nowhere, "no such text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRows_Regex, alternatives, "dpt=(22|23|3389)\\b")
    ->Unit(benchmark::kMillisecond);

// Counting the lines that hold the piece, as grep -ci does: a match counts its line and the
// scan goes on from the next one.
void BM_ScanMillionLines(benchmark::State& state, const char* piece) {
    const std::string& buffer = MillionLines();
    const SubstringMatcher matcher(piece);
    std::vector<TextMatch> found;
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        std::string_view rest = buffer;
        for (;;) {
            found.clear();
            matcher.FindAll(rest, found, 1);
            if (found.empty()) break;
            ++lines;
            const size_t lineEnd = rest.find('\n', found.front().end);
            if (lineEnd == std::string_view::npos) break;
            rest.remove_prefix(lineEnd + 1);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}
BENCHMARK_CAPTURE(BM_ScanMillionLines, rare_address, "src=198.51.100.23 ")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanMillionLines, common_word, "drop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanMillionLines, nowhere, "no such text")->Unit(benchmark::kMillisecond);

// The viewer's way: each line looked at on its own, as its rows are read back.
void BM_MatchEachOfMillionLines(benchmark::State& state, const char* piece) {
    const std::string& buffer = MillionLines();
    const SubstringMatcher matcher(piece);
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (size_t start = 0; start < buffer.size();) {
            const size_t end = buffer.find('\n', start);
            lines += matcher.Matches(std::string_view(buffer).substr(start, end - start));
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}
BENCHMARK_CAPTURE(BM_MatchEachOfMillionLines, rare_address, "src=198.51.100.23 ")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchEachOfMillionLines, common_word, "drop")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The live page's model keeps a timer, which wants an application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
