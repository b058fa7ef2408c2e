// The per-entry path of the monitor: parsing a datagram and filing it in the router store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/platform/ILogView.h"
#include "core/store/CRouterStore.h"
#include "core/store/LogFileFormat.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/syslog/SyslogLineParser.h"

namespace {

// Keeps only a row count, like a list that is never painted.
class CountingView : public ILogView {
  public:
    void InsertTop(const SyslogEntryView&) override { ++rows; }
    int Count() const override { return rows; }
    void DeleteRow(int) override { --rows; }
    void DeleteAll() override { rows = 0; }
    void Enable(bool) override {}
    int rows = 0;
};

// Realistic lines of about 80, 200 and 500 bytes over the router facilities.
std::vector<std::string> SampleLines() {
    const std::string head = "Jan  2 03:04:05 gw01 ";
    // The number in angle brackets is facility times 8 plus severity: 134 is 16 * 8 + 6 and 174 is
    // 21 * 8 + 6, so the six lines cover facilities 16 to 21.
    return {
        "<134>" + head + "FW: drop TCP 10.0.0.5:4431 -> 192.168.1.20:22 SYN",
        "<141>" + head + "VPN: IPsec SA established peer 203.0.113.7 spi 0x1a2b3c4d " +
            std::string(110, 'v'),
        "<150>" + head + "USER: admin login from 192.168.1.44 via web " + std::string(140, 'u'),
        "<158>" + head + "CALL: outgoing 0123456789 duration 00:03:12 " + std::string(420, 'c'),
        "<166>" + head + "WAN: PPPoE session up, IP 198.51.100.9",
        "<174>" + head +
            "LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE GW_IP=10.0.0.1 "
            "BBandIp=10.0.0.2 TxPkt=5 TxRate=1 RxPkt=6 RxRate=2 ] Model:[Style=52 ModelName=R]",
    };
}

// Parsing alone, averaged over the mix of samples as the index cycles through them. One entry
// serves every iteration, so making and destroying it is not timed.
void BM_ParseSyslogLine(benchmark::State& state) {
    const std::vector<std::string> lines = SampleLines();
    size_t i = 0;
    SyslogEntry entry;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseSyslogLine(lines[i++ % lines.size()], entry));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseSyslogLine);

// Datagram to filed entry as the socket and the store take it: found, copied into the
// queue, and ProcessQueue from 255 routers into lists of 1000, the first router displayed.
void BM_ParseAndStore(benchmark::State& state) {
    const std::vector<std::string> lines = SampleLines();
    std::vector<std::string> senders;
    for (int r = 0; r < CRouterStore::kRouterSlots; ++r) {
        senders.push_back("192.168." + std::to_string(r / 200) + "." + std::to_string(r % 200));
    }
    std::array<CountingView, kLogCategoryCount> views;
    CRouterStore store;
    store.SetMaxMessages(1000);
    store.SetLogViews({&views[0], &views[1], &views[2], &views[3], &views[4]});
    std::mt19937 random(7);
    constexpr int kBatch = 1000;
    std::vector<std::pair<int, int>> picks(kBatch);
    for (auto& pick : picks) {
        pick = {static_cast<int>(random() % senders.size()),
                static_cast<int>(random() % lines.size())};
    }
    DatagramLine accepted;
    const auto feed = [&] {
        for (const auto& [router, line] : picks) {
            FindDatagramLine(lines[line], senders[router], 514, false, accepted);
            store.Incoming().Append(accepted, 0);
        }
        store.ProcessQueue();
    };
    // Measure the steady state, every list already at its limit.
    if (state.range(0)) {
        for (int i = 0; i < 2000; ++i) feed();
    }
    for (auto _ : state) feed();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ParseAndStore)->ArgName("full_lists")->Arg(0)->Arg(1);

// As the ingest comparison records: four routers, each recording into its own file, lines of
// the given size, a drain of 1000 datagrams at a time. The files are emptied now and then
// outside the timing so that the disk does not fill.
void BM_ParseStoreAndRecord(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    const std::string head = "<134>Jan  2 03:04:05 gw01 FW: drop #";
    const std::string line = head + std::string(bytes - head.size(), 'r');
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quolmar-record-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::array<CountingView, kLogCategoryCount> views;
    CRouterStore store;
    store.SetMaxMessages(1000);
    store.SetLogViews({&views[0], &views[1], &views[2], &views[3], &views[4]});
    constexpr int kRouters = 4;
    std::vector<std::string> senders;
    for (int r = 0; r < kRouters; ++r) {
        senders.push_back("10.0.0." + std::to_string(r + 1));
        store.Incoming().Append(ReadSyslogDatagram(line, senders.back(), 514, false)->entry);
        store.ProcessQueue();
        store.StartRecording(senders.back(), (dir / (senders.back() + ".log")).string(), 0,
                             RecordClock::now());
    }
    constexpr int kDrain = 1000;
    int drains = 0;
    DatagramLine accepted;
    for (auto _ : state) {
        for (int i = 0; i < kDrain; ++i) {
            FindDatagramLine(line, senders[i % kRouters], 514, false, accepted);
            store.Incoming().Append(accepted, 0);
        }
        store.ProcessQueue();
        if (++drains % 256 == 0) {
            state.PauseTiming();
            for (const auto& file : std::filesystem::directory_iterator(dir)) {
                std::filesystem::resize_file(file.path(), 0);
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kDrain);
    state.SetBytesProcessed(state.iterations() * kDrain * static_cast<int64_t>(bytes));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ParseStoreAndRecord)->ArgName("bytes")->Arg(80)->Arg(200)->Arg(500);

// The formatting step on its own, at the sizes BM_ParseStoreAndRecord uses, to show its share
// there. The entry is read once before the loop, and clearing the string keeps its capacity, so
// later iterations need not allocate.
void BM_AppendLogLine(benchmark::State& state) {
    const std::string head = "<134>Jan  2 03:04:05 gw01 FW: drop #";
    const std::string line =
        head + std::string(static_cast<size_t>(state.range(0)) - head.size(), 'r');
    const SyslogEntry entry = ReadSyslogDatagram(line, "10.0.0.1", 514, false)->entry;
    std::string out;
    for (auto _ : state) {
        out.clear();
        AppendLogLine(out, entry);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendLogLine)->ArgName("bytes")->Arg(80)->Arg(200)->Arg(500);

}  // namespace

// Defines main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
