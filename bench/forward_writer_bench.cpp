// What writing an accepted line as a message for the central server costs: lines of a busy
// router, several in each millisecond, so that most share the cached second as in a burst.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/forward/ForwardMessageWriter.h"

namespace {

constexpr int64_t kStartMs = 1797367318123;  // 2026-12-15 20:41:58.123 UTC

std::vector<SyslogEntry> BusyRouterLines() {
    std::vector<SyslogEntry> lines(4096);
    for (size_t i = 0; i < lines.size(); ++i) {
        SyslogEntry& line = lines[i];
        line.facility = 4;
        line.severity = static_cast<int32_t>(i % 8);
        line.host = "dnsmasq-dhcp";
        line.text = "DHCPACK(br0) 192.168.1." + std::to_string(i % 250) +
                    " 00:11:22:33:44:55 laptop-" + std::to_string(i) +
                    " lease renewed after a request on the local network";
        line.address = "192.168.1.1";
        line.receivedMs = kStartMs + static_cast<int64_t>(i / 4);
    }
    return lines;
}

void BM_WriteForwardMessage(benchmark::State& state, ForwardFormat format) {
    const std::vector<SyslogEntry> lines = BusyRouterLines();
    ForwardMessageWriter writer(format);
    std::string message;
    std::string framed;
    for (auto _ : state) {
        for (const SyslogEntry& line : lines) {
            message.clear();
            framed.clear();
            writer.Append(line, message);
            AppendOctetCounted(message, framed);
            benchmark::DoNotOptimize(framed.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK_CAPTURE(BM_WriteForwardMessage, rfc5424, ForwardFormat::Rfc5424);
BENCHMARK_CAPTURE(BM_WriteForwardMessage, rfc3164, ForwardFormat::Rfc3164);

}  // namespace

BENCHMARK_MAIN();
