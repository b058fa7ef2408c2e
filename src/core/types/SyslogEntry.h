#pragma once

#include <cstdint>
#include <string>

// One received syslog line. A fresh entry has empty strings and zero numbers.
struct SyslogEntry {
    int32_t facility = 0;  // PRI >> 3
    int32_t severity = 0;  // PRI & 7
    std::string time;      // time stamp as sent
    std::string host;      // host/tag word, every ':' removed
    std::string text;      // rest of the line, printable ASCII only
    std::string address;   // dotted IPv4 text of the router that sent the line
    int32_t port = 0;      // UDP port of that router
    int32_t relayed = 0;   // 1 when the datagram came through another monitor
    // When this monitor received it, in milliseconds since the epoch on its own clock; 0
    // when not known.
    int64_t receivedMs = 0;
    // A line of the newer layout: the sender's stamp in full, as sent; empty for the others.
    std::string stamp;

    bool operator==(const SyslogEntry&) const = default;
};
