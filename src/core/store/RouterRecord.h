#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/store/LogList.h"
#include "core/trends/StatusHistory.h"
#include "core/types/LogCategory.h"
#include "core/types/RouterStatus.h"
#include "core/watch/RouterActivity.h"

// Recording time limits are measured on a clock that no change of the wall clock moves.
using RecordClock = std::chrono::steady_clock;

// One router slot of the store. An empty address means the slot is free.
struct RouterRecord {
    std::string ipAddress;
    // The host field of the router's first line that had one; empty until then.
    std::string hostName;
    LogList userAccessLog;
    LogList firewallLog;
    LogList vpnLog;
    LogList callLog;
    LogList wanLog;
    RouterStatus status;
    // The status reports of the last day, for the trends.
    StatusHistory history;
    int32_t recording = 0;
    int32_t timeLimited = 0;
    int32_t relayed = 0;
    std::string recordFile;
    // While recording, which of RouterRecordings' files the lines go to; -1 otherwise.
    int recordTarget = -1;
    // When a time-limited recording ends.
    RecordClock::time_point recordEnd{};
    // The lines the running recording has put into its file: its snapshot and those since.
    uint64_t recordedLines = 0;
    // How the router has been sending: when last heard, silence, clock skew, counts.
    RouterActivity activity;

    LogList& List(LogCategory category);
    const LogList& List(LogCategory category) const;
    // The memory the list holds, by EntryFootprint; the store's ListMemoryBudget counts it.
    size_t ListBytes(LogCategory category) const { return List(category).Bytes(); }
};
