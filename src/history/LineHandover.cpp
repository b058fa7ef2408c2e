#include "history/LineHandover.h"

bool LineHandover::Push(HistoryLine&& line) {
    const std::lock_guard lock(mutex);
    if (!open) return false;
    if (waiting.size() >= limit) {
        ++refused;
        return false;
    }
    waiting.push_back(std::move(line));
    ++taken;
    return true;
}

std::deque<HistoryLine> LineHandover::Take(std::chrono::milliseconds wait, bool& closed) {
    std::unique_lock lock(mutex);
    // The window is not woken for: lines are gathered for a commit interval anyway.
    closing.wait_for(lock, wait, [this] { return !open; });
    closed = !open;
    std::deque<HistoryLine> lines;
    lines.swap(waiting);
    return lines;
}

void LineHandover::Open() {
    const std::lock_guard lock(mutex);
    open = true;
    waiting.clear();
    taken = 0;
    refused = 0;
}

void LineHandover::Close() {
    {
        const std::lock_guard lock(mutex);
        open = false;
    }
    closing.notify_all();
}

uint64_t LineHandover::Taken() const {
    const std::lock_guard lock(mutex);
    return taken;
}

uint64_t LineHandover::Refused() const {
    const std::lock_guard lock(mutex);
    return refused;
}
