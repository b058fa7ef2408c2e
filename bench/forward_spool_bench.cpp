// What the forwarding spool costs per message: lines of 200 bytes appended in batches as the
// forwarding thread takes them, read back in pieces as a sender would and committed, so that
// the spool stays small and its segments come and go as in a steady flow.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/forward/ForwardSpool.h"

namespace {

void BM_SpoolAppendReadCommit(benchmark::State& state) {
    const size_t batchSize = static_cast<size_t>(state.range(0));
    char pattern[] = "/tmp/quolmar-spool-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    ForwardSpool spool;
    if (!spool.Open(folder)) {
        state.SkipWithError("the spool folder cannot be opened");
        return;
    }
    const std::vector<std::string> batch(batchSize, std::string(200, 'm'));
    size_t read = 0;
    for (auto _ : state) {
        spool.Append(batch);
        SpoolPosition at = spool.Begin();
        while (at < spool.End()) {
            const std::vector<SpooledMessage> piece = spool.Read(at, 64 << 10);
            if (piece.empty()) break;
            read += piece.size();
            at = piece.back().next;
        }
        spool.Commit(at);
    }
    benchmark::DoNotOptimize(read);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batchSize));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SpoolAppendReadCommit)->ArgName("batch")->Arg(1)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
