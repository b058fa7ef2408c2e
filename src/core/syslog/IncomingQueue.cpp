#include "core/syslog/IncomingQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include "core/platform/IMessagePump.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/syslog/SyslogLineParser.h"

namespace {

// Stands in for the GUI's pump where there is none: nothing to dispatch, and waiting is a
// plain sleep.
class SleepingPump : public IMessagePump {
  public:
    void DispatchPending() override {}
    void WaitForEvents(int timeoutMs) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
};

SleepingPump sleepingPump;

// A chunk holds some hundred lines of the usual length; a longer entry gets one of its own.
constexpr size_t kChunkBytes = size_t{64} << 10;
// Chunks kept for reuse: a backlog of parsed entries is bounded by its reader, so a few
// cover the ebb and flow of a steady load.
constexpr size_t kSpareChunks = 4;
constexpr size_t kRecordAlign = 8;

size_t Aligned(size_t size) {
    return (size + kRecordAlign - 1) & ~(kRecordAlign - 1);
}

// Filing an entry touches much else, so the next one has left the cache by the time it is
// taken: it is asked for while this one is filed. The lines of a usual entry; asking beyond
// a chunk's end costs nothing.
void PrefetchNext(const char* next) {
    constexpr size_t kCacheLine = 64;
    constexpr size_t kLinesAhead = 4;
    for (size_t line = 0; line < kLinesAhead; ++line) __builtin_prefetch(next + line * kCacheLine);
}

char* CopyAsIs(std::string_view bytes, char* out) {
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

}  // namespace

IncomingQueue::IncomingQueue() : pump(&sleepingPump) {}

void IncomingQueue::SetPump(IMessagePump* messagePump) {
    pump = messagePump ? messagePump : &sleepingPump;
}

void IncomingQueue::Append(const DatagramLine& line, int64_t receivedMs) {
    const SyslogLineFields& fields = line.fields;
    AppendRecord({receivedMs, fields.facility, fields.severity, line.port, line.relayed},
                 {{fields.time, CopyAsIs},
                  {fields.host, CopyHost},
                  {fields.text, CopyText},
                  {line.address, CopyAsIs},
                  {fields.stamp, CopyText}});
}

void IncomingQueue::Append(const SyslogEntryView& entry) {
    AppendRecord({entry.receivedMs, entry.facility, entry.severity, entry.port, entry.relayed},
                 {{entry.time, CopyAsIs},
                  {entry.host, CopyAsIs},
                  {entry.text, CopyAsIs},
                  {entry.address, CopyAsIs},
                  {entry.stamp, CopyAsIs}});
}

void IncomingQueue::AppendRecord(Record record, const Field (&fields)[5]) {
    size_t most = sizeof record;
    for (const Field& field : fields) most += field.bytes.size();
    char* const start = Reserve(most);
    char* at = start + sizeof record;
    uint32_t* const sizes[] = {&record.timeSize, &record.hostSize, &record.textSize,
                               &record.addressSize, &record.stampSize};
    for (size_t i = 0; i < std::size(fields); ++i) {
        char* const end = fields[i].copy(fields[i].bytes, at);
        *sizes[i] = static_cast<uint32_t>(end - at);
        at = end;
    }
    std::memcpy(start, &record, sizeof record);
    Commit(at);
}

char* IncomingQueue::Reserve(size_t most) {
    if (chunks.empty() || chunks.back().capacity - chunks.back().used < most) {
        chunks.push_back(NewChunk(most));
    }
    return chunks.back().bytes.get() + chunks.back().used;
}

void IncomingQueue::Commit(const char* end) {
    Chunk& chunk = chunks.back();
    chunk.used = Aligned(static_cast<size_t>(end - chunk.bytes.get()));
    ++count;
}

IncomingQueue::Chunk IncomingQueue::NewChunk(size_t least) {
    if (least <= kChunkBytes && !spares.empty()) {
        Chunk chunk = std::move(spares.back());
        spares.pop_back();
        return chunk;
    }
    const size_t capacity = std::max(kChunkBytes, Aligned(least));
    return Chunk{std::unique_ptr<char[]>(new char[capacity]), capacity, 0};
}

bool IncomingQueue::TakeEntry(SyslogEntryView& entry, int timeoutMs) {
    if (TakeHead(entry)) return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pump->WaitForEvents(static_cast<int>(left.count()));
        if (TakeHead(entry)) return true;
    }
}

// Called once the entry taken last is done with: the chunks before the oldest entry are used
// again, and an empty queue starts again at the front of its one chunk.
void IncomingQueue::ReleaseTaken() {
    while (!chunks.empty() && headOffset == chunks.front().used) {
        headOffset = 0;
        if (chunks.size() == 1) {
            chunks.front().used = 0;
            return;
        }
        Chunk done = std::move(chunks.front());
        chunks.pop_front();
        done.used = 0;
        if (done.capacity == kChunkBytes && spares.size() < kSpareChunks) {
            spares.push_back(std::move(done));
        }
    }
}

bool IncomingQueue::TakeHead(SyslogEntryView& entry) {
    ReleaseTaken();
    if (count == 0) return false;
    const char* const start = chunks.front().bytes.get() + headOffset;
    Record record;
    std::memcpy(&record, start, sizeof record);
    const char* at = start + sizeof record;
    const auto field = [&at](uint32_t size) {
        const std::string_view bytes(at, size);
        at += size;
        return bytes;
    };
    entry.time = field(record.timeSize);
    entry.host = field(record.hostSize);
    entry.text = field(record.textSize);
    entry.address = field(record.addressSize);
    entry.stamp = field(record.stampSize);
    entry.facility = record.facility;
    entry.severity = record.severity;
    entry.port = record.port;
    entry.relayed = record.relayed;
    entry.receivedMs = record.receivedMs;
    headOffset += Aligned(static_cast<size_t>(at - start));
    --count;
    PrefetchNext(chunks.front().bytes.get() + headOffset);
    // Between two entries the window gets its turn, so a long drain never freezes it.
    pump->DispatchPending();
    return true;
}
