#pragma once

#include <cstdint>
#include <string>

// Where history stands, for the listening line and Setup. Any thread may ask for it.
struct HistoryStatus {
    enum class State {
        Off,             // not started, or stopped
        Writing,         // lines go to the database
        PausedDiskFull,  // the disk refused them (full, or an input/output error): `reason`
                         // says why; writing tries again by itself every few seconds
        Failed,          // history is off for `reason` (the folder or the file cannot be used)
    };
    State state = State::Off;
    std::string reason;          // the system's words for a pause or a failure, UTF-8
    uint64_t handedOver = 0;     // lines taken by Offer, this run
    uint64_t written = 0;        // of those, lines committed to the database
    uint64_t notHandedOver = 0;  // lines Offer refused because the hand-over was full
    uint64_t notKept = 0;        // lines lost to a full disk or a write error
    std::string setAsidePath;    // where an unreadable database went at this start; empty: none
    std::string databasePath;

    bool operator==(const HistoryStatus&) const = default;
};
