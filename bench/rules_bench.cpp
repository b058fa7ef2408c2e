// Checking every line against 100 rules, a mix of pieces of text and regular expressions:
// one match per rule beside one multi-pattern scan of all the rules' patterns at once.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/rules/RuleBook.h"
#include "gui/find/PatternSetScan.h"
#include "gui/find/TextMatcherFactory.h"

namespace {

constexpr int kPieces = 70;
constexpr int kExpressions = 30;

// Lines of about 200 bytes as routers send them: firewall verdicts between random addresses.
std::vector<SyslogEntry> Lines() {
    std::mt19937 random(7);
    std::vector<SyslogEntry> lines(4096);
    for (SyslogEntry& line : lines) {
        const auto octet = [&] { return std::to_string(random() % 250 + 1); };
        line.facility = 16;
        line.severity = static_cast<int>(random() % 8);
        line.address = "10.0.0." + octet();
        line.host = "rtr" + octet();
        line.text = std::string(random() % 2 ? "FW: DROP" : "FW: ACCEPT") +
                    " IN=ppp0 OUT=br0 SRC=" + octet() + "." + octet() + ".100." + octet() +
                    " DST=192.168.1." + octet() + " LEN=60 TOS=0x00 PREC=0x00 TTL=" + octet() +
                    " ID=" + octet() + " PROTO=TCP SPT=" + std::to_string(1024 + random() % 60000) +
                    " DPT=" + std::to_string(random() % 1024) + " WINDOW=29200 RES=0x00 SYN URGP=0";
    }
    return lines;
}

// Pieces that turn up now and then (an address or a port) and expressions of the kinds
// administrators write: alternatives, classes, anchors.
std::vector<std::string> Patterns(bool expressions) {
    std::vector<std::string> patterns;
    if (!expressions) {
        for (int i = 0; i < kPieces; ++i) {
            patterns.push_back(i % 2 ? "SRC=" + std::to_string(i) + ".7."
                                     : "DPT=" + std::to_string(i * 13) + " ");
        }
        return patterns;
    }
    for (int i = 0; i < kExpressions; ++i) {
        patterns.push_back("SRC=" + std::to_string(i) + "\\.\\d+\\.100\\.(1|2)\\d ");
    }
    return patterns;
}

std::vector<std::string> RuleTexts() {
    std::vector<std::string> texts;
    int n = 0;
    for (bool expressions : {false, true}) {
        for (const std::string& pattern : Patterns(expressions)) {
            texts.push_back("r" + std::to_string(n++) + " when message " +
                            (expressions ? "matches " : "has ") + "\"" + pattern + "\"");
        }
    }
    return texts;
}

std::shared_ptr<const ITextMatcher> MatcherOf(const std::string& pattern, bool regex) {
    return MakeTextMatcher(QString::fromStdString(pattern), regex, nullptr);
}

void CheckAll(benchmark::State& state, const RuleBook& book) {
    const std::vector<SyslogEntry> lines = Lines();
    std::vector<size_t> matched;
    size_t at = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        matched.clear();
        book.MatchLine(lines[at++ % lines.size()], LogCategory::Firewall, matched);
        hits += matched.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matches/line"] = static_cast<double>(hits) / state.iterations();
}

void BM_NoRules(benchmark::State& state) {
    CheckAll(state, RuleBook({}, MatcherOf, 3));
}
BENCHMARK(BM_NoRules);

void BM_OneMatchPerRule(benchmark::State& state) {
    CheckAll(state, RuleBook(RuleTexts(), MatcherOf, 3));
}
BENCHMARK(BM_OneMatchPerRule);

// The same book, its patterns looked for in one scan of each line.
void BM_OneScanForAllRules(benchmark::State& state) {
    CheckAll(state, RuleBook(RuleTexts(), MatcherOf, 3, PatternSetScan::Make));
}
BENCHMARK(BM_OneScanForAllRules);

}  // namespace

BENCHMARK_MAIN();
