#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// How the history writer paces itself. The defaults are the monitor's; tests shorten the
// waits.
struct HistoryWriterTuning {
    // Lines wait at most this long before they are committed: after a crash (kill -9) at
    // most this much of the newest lines is missing.
    std::chrono::milliseconds commitInterval{500};
    // How long a full disk or an input/output error pauses writing before the next try.
    std::chrono::milliseconds retryInterval{5000};
    // How often the oldest lines are looked at for removal.
    std::chrono::milliseconds retentionInterval{60000};
    // Lines the hand-over holds at most; more are refused (and counted) until the writer has
    // taken them.
    size_t handoverLines = 250000;
};
