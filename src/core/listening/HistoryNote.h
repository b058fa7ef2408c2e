#pragma once

#include <cstdint>
#include <string>

// What the listening line tells of the lines kept on disk: whether they are written, why not,
// and what was lost. The Qt layer fills it from the history writer's status.
struct HistoryNote {
    enum class State { Off, Writing, PausedDiskFull, Failed };
    State state = State::Off;
    std::string reason;          // the system's reason for a pause or a failure
    uint64_t notHandedOver = 0;  // the writer's hand-over was full
    uint64_t notKept = 0;        // lost to a full disk or a write error
    std::string setAsidePath;    // a database that could not be read, moved aside this run
    std::string databasePath;
};
