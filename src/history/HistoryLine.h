#pragma once

#include <cstdint>
#include <string>

// One accepted line as history keeps it. The texts are the bytes as received (the window
// shows them as code page 1252).
struct HistoryLine {
    int64_t receivedMs = 0;  // UTC, milliseconds since the epoch
    std::string router;      // the origin a trusted relay names, else the sender (dotted)
    std::string sender;      // the UDP sender's address (dotted)
    int32_t senderPort = 0;
    bool relayed = false;
    int32_t facility = 0;
    int32_t severity = 0;
    int32_t category = -1;  // the LogCategory it was filed in; -1: none
    std::string time;       // the header's time, host and text as received
    std::string host;
    std::string text;
    int64_t id = 0;  // its key when read back, counting up in the order lines came; 0 when written

    bool operator==(const HistoryLine&) const = default;
};
