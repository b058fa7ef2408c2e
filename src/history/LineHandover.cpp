#include "history/LineHandover.h"

#include <algorithm>
#include <iterator>

namespace {

// Batches kept for reuse however quiet it is: the window gathers into one while another
// waits for the writer.
constexpr size_t kFewestSpares = 2;

}  // namespace

size_t LineHandover::Push(HistoryBatch&& batch) {
    const std::lock_guard lock(mutex);
    if (!open) return 0;
    const size_t lines = std::min(batch.Lines(), limit - waitingLines);
    refused.fetch_add(batch.Lines() - lines, std::memory_order_relaxed);
    if (lines == 0) return 0;
    batch.KeepFirst(lines);
    waiting.push_back(std::move(batch));
    waitingLines += lines;
    taken.fetch_add(lines, std::memory_order_relaxed);
    SetRoom();
    return lines;
}

void LineHandover::Refuse(uint64_t lines) {
    if (open.load(std::memory_order_relaxed)) {
        refused.fetch_add(lines, std::memory_order_relaxed);
    }
}

std::vector<HistoryBatch> LineHandover::Take(std::chrono::milliseconds wait, bool& closed) {
    std::unique_lock lock(mutex);
    // The window is not woken for: lines are gathered for a commit interval anyway.
    closing.wait_for(lock, wait, [this] { return !open; });
    closed = !open;
    std::vector<HistoryBatch> batches;
    batches.swap(waiting);
    waitingLines = 0;
    SetRoom();
    return batches;
}

void LineHandover::Recycle(std::vector<HistoryBatch>&& batches) {
    // Room for as many lines as just came: under a flood the window gathers into grown
    // buffers instead of fresh pages, and once it is over the memory goes.
    size_t wanted = 0;
    for (HistoryBatch& batch : batches) {
        wanted += batch.Lines();
        batch.Clear();
    }
    std::vector<HistoryBatch> surplus;
    {
        const std::lock_guard lock(mutex);
        std::move(batches.begin(), batches.end(), std::back_inserter(spares));
        size_t kept = 0;
        size_t capacity = 0;
        // A closed hand-over keeps none: no more lines will be gathered into them.
        while (open && kept < spares.size() && (kept < kFewestSpares || capacity < wanted)) {
            capacity += spares[kept++].Capacity();
        }
        std::move(spares.begin() + static_cast<std::ptrdiff_t>(kept), spares.end(),
                  std::back_inserter(surplus));
        spares.resize(kept);
    }
    // `surplus` is freed here, outside the lock.
}

HistoryBatch LineHandover::Spare() {
    const std::lock_guard lock(mutex);
    if (spares.empty()) return {};
    HistoryBatch batch = std::move(spares.back());
    spares.pop_back();
    return batch;
}

void LineHandover::Open() {
    const std::lock_guard lock(mutex);
    open = true;
    waiting.clear();
    waitingLines = 0;
    taken = 0;
    refused = 0;
    SetRoom();
}

void LineHandover::Close() {
    {
        const std::lock_guard lock(mutex);
        open = false;
        SetRoom();
    }
    closing.notify_all();
}
