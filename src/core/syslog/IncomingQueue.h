#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "core/types/SyslogEntryView.h"

class IMessagePump;
struct DatagramLine;

// Entries received but not yet filed by the router store, oldest first. Only the GUI thread
// touches it: the socket appends, the store takes, and they interleave only when the store
// lets the pump dispatch events.
//
// An entry is one compact record: its numbers, then its time, host, text and address back to
// back, in chunks of memory that are used again once read. Under a steady load a line costs
// one copy of its bytes on the way in and no allocation.
class IncomingQueue {
  public:
    IncomingQueue();
    IncomingQueue(const IncomingQueue&) = delete;
    IncomingQueue& operator=(const IncomingQueue&) = delete;

    // The pump that TakeEntry runs while it waits; without one it just sleeps.
    void SetPump(IMessagePump* pump);

    // A datagram's line, its host and text cleaned as they are filed on the way in.
    void Append(const DatagramLine& line, int64_t receivedMs);
    // An entry as it is.
    void Append(const SyslogEntryView& entry);

    // Removes the oldest entry into `entry`, letting pending events run, and returns true;
    // waits up to `timeoutMs` for one to arrive and returns false if none did. The entry
    // views the queue's memory until the next TakeEntry, whatever is appended meanwhile.
    bool TakeEntry(SyslogEntryView& entry, int timeoutMs);

    bool QueueNotEmpty() const { return count != 0; }
    size_t Size() const { return count; }

  private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t used = 0;
    };
    // The numbers of an entry, in front of its bytes.
    struct Record {
        int64_t receivedMs;
        int32_t facility;
        int32_t severity;
        int32_t port;
        int32_t relayed;
        // Set as the bytes are written.
        uint32_t timeSize = 0;
        uint32_t hostSize = 0;
        uint32_t textSize = 0;
        uint32_t addressSize = 0;
        uint32_t stampSize = 0;
    };
    using Copy = char* (*)(std::string_view, char*);
    struct Field {
        std::string_view bytes;
        Copy copy;  // writes no more than the field's size
    };

    void AppendRecord(Record record, const Field (&fields)[5]);
    char* Reserve(size_t most);
    void Commit(const char* end);
    bool TakeHead(SyslogEntryView& entry);
    void ReleaseTaken();
    Chunk NewChunk(size_t least);

    // Oldest first: entries are taken from the front one and appended to the back one.
    std::deque<Chunk> chunks;
    std::vector<Chunk> spares;
    size_t headOffset = 0;  // where in the front chunk the oldest entry lies
    size_t count = 0;
    IMessagePump* pump;
};
