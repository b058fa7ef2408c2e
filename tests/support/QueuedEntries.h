#pragma once

#include <vector>

#include "core/syslog/IncomingQueue.h"
#include "core/types/SyslogEntry.h"
#include "core/types/SyslogEntryView.h"

// Everything the queue holds, taken, each as an entry of its own: the queue's views last only
// until the next take.
inline std::vector<SyslogEntry> TakeQueuedEntries(IncomingQueue& queue) {
    std::vector<SyslogEntry> taken;
    SyslogEntryView entry;
    while (queue.QueueNotEmpty() && queue.TakeEntry(entry, 0)) {
        SyslogEntry& copy = taken.emplace_back();
        copy.facility = entry.facility;
        copy.severity = entry.severity;
        copy.time = entry.time;
        copy.host = entry.host;
        copy.text = entry.text;
        copy.address = entry.address;
        copy.port = entry.port;
        copy.relayed = entry.relayed;
        copy.receivedMs = entry.receivedMs;
        copy.stamp = entry.stamp;
    }
    return taken;
}
