#pragma once

#include <cstddef>
#include <deque>

#include "core/types/SyslogEntry.h"

class IMessagePump;

// Entries received but not yet filed by the router store, oldest first. Only the GUI thread
// touches it: the socket appends, the store takes, and they interleave only when the store
// lets the pump dispatch events.
class IncomingQueue {
  public:
    IncomingQueue();

    // The pump that TakeEntry runs while it waits; without one it just sleeps.
    void SetPump(IMessagePump* pump);

    void Append(SyslogEntry entry);

    // Removes the oldest entry into `entry`, letting pending events run, and returns true;
    // waits up to `timeoutMs` for one to arrive and returns false if none did.
    bool TakeEntry(SyslogEntry& entry, int timeoutMs);

    bool QueueNotEmpty() const { return queueNotEmpty_ != 0; }
    size_t Size() const { return entries_.size(); }

  private:
    bool TakeHead(SyslogEntry& entry);

    std::deque<SyslogEntry> entries_;
    int queueNotEmpty_ = 0;
    IMessagePump* pump_;
};
