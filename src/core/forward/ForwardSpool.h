#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileHandle.h"
#include "forward/SpoolPosition.h"

// One message read back from the spool, and the position just after it.
struct SpooledMessage {
    std::string bytes;
    SpoolPosition next;
};

// The messages waiting to be forwarded, on disk in a folder of the user's state directory,
// so that they outlive a server that is away and a restart of the monitor. Messages are
// appended in order as records (length, sequence number, bytes) to segment files named after
// their first offset; a segment is deleted once every message in it was delivered. The
// spool is bounded: past its limit the oldest segment goes, and its undelivered messages are
// counted as dropped. A file named "position" holds where delivery stands.
// Used by one thread at a time.
//
// On disk: the folder (mode 0700) holds segment files "<16 hex digits of their first
// offset>.spool", each a run of records: the message's length (4 bytes, little-endian), its
// sequence number (8 bytes, little-endian), its bytes. The offsets of the records form one
// stream across the segments. A length over 64 KiB, or a record cut short, ends a segment: a
// crash in the middle of a write leaves such a tail, which Open cuts off the last segment.
// Appending costs one write per segment touched and no fsync, as lines arrive at up to
// 100 000 a second; a power loss may cost the last of them, a crash of the monitor none.
class ForwardSpool {
  public:
    static constexpr uint64_t kDefaultLimitBytes = 256ull << 20;
    static constexpr uint64_t kDefaultSegmentBytes = 8ull << 20;
    // A longer message would read back as the end of its segment, so it is never written.
    static constexpr size_t kLongestMessage = 64u << 10;

    ForwardSpool() = default;
    ~ForwardSpool();
    ForwardSpool(const ForwardSpool&) = delete;
    ForwardSpool& operator=(const ForwardSpool&) = delete;

    // Opens (and creates, for the owner only) the folder, finds the segments, cuts off a record
    // torn by a crash and reads where delivery stood. False, with LastError() the errno, when
    // the folder cannot be made or read.
    bool Open(const std::string& folder, uint64_t limitBytes = kDefaultLimitBytes,
              uint64_t segmentBytes = kDefaultSegmentBytes);
    int LastError() const { return lastError; }

    // Appends messages in order. False when the disk refused them; they are then counted as
    // dropped and the spool stays as it was before the call. A message longer than
    // kLongestMessage is left out and counted as dropped.
    bool Append(const std::vector<std::string>& messages);

    // Whole messages from `from` on (from the first undelivered one when `from` lies before
    // it), in order, at least one when any is waiting and otherwise about `maxBytes` at most.
    std::vector<SpooledMessage> Read(SpoolPosition from, size_t maxBytes);

    // Everything before `upTo` was delivered; segments wholly before it are deleted. A
    // position before the first undelivered message changes nothing.
    void Commit(SpoolPosition upTo);
    // Writes where delivery stands to the position file (atomically); false on failure.
    bool SavePosition();

    SpoolPosition Begin() const;  // the first undelivered message
    SpoolPosition End() const;    // where the next message goes
    uint64_t WaitingMessages() const { return End().sequence - Begin().sequence; }
    uint64_t WaitingBytes()
        const;  // on disk, records of delivered messages in a kept segment included
    uint64_t DroppedMessages() const { return dropped; }  // since Open

  private:
    struct Segment {
        uint64_t start = 0;  // the offset of its first record
        uint64_t bytes = 0;  // the file's length
        FileHandle reader;   // opened at its first Read, kept until the segment goes
    };

    // The whole records at a segment's front: their length and the last one's sequence.
    struct RecordRun {
        uint64_t wholeBytes = 0;
        std::optional<uint64_t> lastSequence;
    };

    void Close();
    bool MakeFolder();
    bool FindSegments();
    bool FindEnd();
    void ReadSavedPosition();
    std::optional<RecordRun> WalkRecords(Segment& segment);

    std::string SegmentPath(uint64_t start) const;
    size_t SegmentHolding(uint64_t offset) const;
    bool ReadAt(Segment& segment, uint64_t offset, size_t bytes);
    std::optional<uint64_t> SequenceAt(Segment& segment, uint64_t offset);
    SpoolPosition RecordAtOrAfter(uint64_t offset);

    bool OpenForAppend();
    bool StartSegment(uint64_t start);
    bool WritePending();
    void TakeBack(size_t segmentsBefore, uint64_t lastBytesBefore);
    void RemoveOldestSegment();
    void KeepWithinLimit();

    std::string folder;
    uint64_t limitBytes = kDefaultLimitBytes;
    uint64_t segmentBytes = kDefaultSegmentBytes;
    std::vector<Segment> segments;  // by start; the last one is appended to
    uint64_t totalBytes = 0;
    FileHandle appender;
    SpoolPosition begin;
    SpoolPosition end;
    std::string pending;     // records on their way into the segment appended to
    std::string readBuffer;  // reused by every read
    int lastError = 0;
    uint64_t dropped = 0;
};
