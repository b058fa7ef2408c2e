#pragma once

#include <cstdint>
#include <string_view>

#include "core/types/SyslogEntry.h"

// One received line as a list holds it: the fields of a SyslogEntry, the texts viewed where
// they are kept. Valid until what it views changes; cheap to make from an entry, so that one
// function serves both.
struct SyslogEntryView {
    SyslogEntryView() = default;
    // Implicit: an entry is shown, written or filed through its view.
    SyslogEntryView(const SyslogEntry& entry)
        : time(entry.time),
          host(entry.host),
          text(entry.text),
          address(entry.address),
          facility(entry.facility),
          severity(entry.severity),
          port(entry.port),
          relayed(entry.relayed),
          receivedMs(entry.receivedMs),
          stamp(entry.stamp) {}

    std::string_view time;
    std::string_view host;
    std::string_view text;
    std::string_view address;
    int32_t facility = 0;
    int32_t severity = 0;
    int32_t port = 0;
    int32_t relayed = 0;
    int64_t receivedMs = 0;
    std::string_view stamp;

    // Field by field, the texts by their bytes.
    bool operator==(const SyslogEntryView&) const = default;
};
