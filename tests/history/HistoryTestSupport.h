#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "history/HistoryLine.h"
#include "history/HistoryWriter.h"

// Shared by the history tests: lines, a writer that commits quickly, and the sqlite3 tool as
// a reader that knows nothing of ours.
namespace HistoryTest {

// 2026-12-31 12:00:00 UTC.
constexpr int64_t kNoonMs = 1'798'718'400'000;

inline HistoryLine Line(std::string router, int64_t receivedMs, std::string text,
                        std::string host = "gw") {
    HistoryLine line;
    line.receivedMs = receivedMs;
    line.sender = router;
    line.router = std::move(router);
    line.senderPort = 514;
    line.facility = 16;
    line.severity = 6;
    line.category = 0;
    line.time = "Dec 31 12:00:00";
    line.host = std::move(host);
    line.text = std::move(text);
    return line;
}

inline HistoryWriterTuning QuickTuning() {
    HistoryWriterTuning tuning;
    tuning.commitInterval = std::chrono::milliseconds(20);
    tuning.retryInterval = std::chrono::milliseconds(50);
    tuning.retentionInterval = std::chrono::milliseconds(50);
    return tuning;
}

// Whether `done` holds within a few seconds, looked at every few milliseconds.
inline bool Eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Writes the lines through a writer that is stopped afterwards; false when it would not start
// or refused one.
inline bool WriteAll(const std::string& path, const std::vector<HistoryLine>& lines) {
    HistoryWriter writer(QuickTuning());
    if (!writer.Start(path, 0, 0)) return false;
    for (const HistoryLine& line : lines) {
        if (!writer.Offer(line)) return false;
    }
    writer.Stop();
    return writer.Status().written == lines.size();
}

// What the sqlite3 tool prints for `sql` on the database, its last line break taken off.
inline std::string Sqlite3(const std::string& path, const std::string& sql) {
    const std::string command =
        std::string(QUOLMAR_SQLITE3_TOOL) + " -batch '" + path + "' \"" + sql + "\" 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        pclose(pipe);
    }
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

}  // namespace HistoryTest
