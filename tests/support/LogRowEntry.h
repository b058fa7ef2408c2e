#pragma once

#include <cstdint>
#include <string>

#include "core/types/SyslogEntry.h"

// An entry as a log page receives it, for tests that fill a page by hand.
inline SyslogEntry LogRowEntry(std::string time, std::string host, std::string text,
                               int32_t severity = 6, int64_t receivedMs = 0) {
    SyslogEntry entry;
    entry.time = std::move(time);
    entry.host = std::move(host);
    entry.text = std::move(text);
    entry.severity = severity;
    entry.receivedMs = receivedMs;
    return entry;
}

// An entry of the given facility and severity, as the store files it.
inline SyslogEntry LogRowEntry(int32_t facility, int32_t severity, std::string time,
                               std::string host, std::string text) {
    SyslogEntry entry = LogRowEntry(std::move(time), std::move(host), std::move(text), severity);
    entry.facility = facility;
    return entry;
}
