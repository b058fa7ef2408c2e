#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileHandle.h"
#include "core/forward/SpoolPosition.h"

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
//
// Whatever else is in the folder is left alone; where a folder, link, FIFO or device has a
// segment's name, the segment that would have it starts one offset later. A spool whose
// numbers cannot be its own is damaged: a segment's first offset, a record's sequence number
// or the saved position above kLargestNumber, segments that overlap or whose first records'
// numbers do not grow, or a saved position past the records or inside one. Open sets such a folder
// aside, renamed to "<folder>.damaged-<UTC time>", and starts a fresh one, counting its waiting
// messages as lost. Below that bound no number can overflow: 2^62 bytes take a million years
// to write at 100 000 lines a second (so numbers that grow past it count as damage too).
class ForwardSpool {
  public:
    static constexpr uint64_t kLargestNumber = 1ull << 62;
    static constexpr uint64_t kDefaultLimitBytes = 256ull << 20;
    static constexpr uint64_t kDefaultSegmentBytes = 8ull << 20;
    // A longer message would read back as the end of its segment, so it is never written.
    static constexpr size_t kLongestMessage = 64u << 10;

    ForwardSpool() = default;
    ~ForwardSpool();
    ForwardSpool(const ForwardSpool&) = delete;
    ForwardSpool& operator=(const ForwardSpool&) = delete;

    // Opens (and creates, for the owner only) the folder, finds the segments, cuts off a record
    // torn by a crash and reads where delivery stood; a damaged spool is set aside. False, with
    // LastError() the errno, when the folder cannot be made, read or set aside.
    bool Open(const std::string& folder, uint64_t limitBytes = kDefaultLimitBytes,
              uint64_t segmentBytes = kDefaultSegmentBytes);
    int LastError() const { return lastError; }

    // Appends messages in order. False when the disk refused them; they are then counted as
    // unwritten, with LastError() why, and the spool stays as it was before the call. A
    // message longer than kLongestMessage is left out and counted as dropped.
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
    uint64_t DroppedMessages() const { return dropped; }      // since Open, to the limit
    uint64_t UnwrittenMessages() const { return unwritten; }  // since Open, refused by the disk

    // What Open found in the folder that is no regular file, by name.
    const std::vector<std::string>& NotRegularFiles() const { return notRegular; }
    // Where Open set a damaged spool aside, empty when it did not, and how many messages
    // waited in it.
    const std::string& SetAsideAs() const { return setAsideAs; }
    uint64_t LostToDamage() const { return lostToDamage; }

  private:
    struct Segment {
        uint64_t start = 0;  // the offset of its first record
        uint64_t bytes = 0;  // the file's length
        FileHandle reader;   // opened at its first Read, kept until the segment goes
    };

    // The whole records at a segment's front: their length, the last one's sequence, how many
    // start at or after an offset in the segment, and whether one starts or all end there.
    struct RecordRun {
        uint64_t wholeBytes = 0;
        std::optional<uint64_t> lastSequence;
        uint64_t recordsFrom = 0;
        bool boundaryAtCountFrom = false;
    };

    enum class Loading { Usable, Damaged, Failed };

    void Close();
    Loading Load();
    bool MakeFolder();
    Loading FindSegments();
    Loading FindEnd();
    bool SequencesGrow();
    Loading ApplySavedPosition();
    bool SetAside();
    uint64_t RecordsFrom(uint64_t offset);
    bool BetweenRecords(uint64_t offset);
    std::optional<RecordRun> WalkRecords(Segment& segment, uint64_t countFrom = UINT64_MAX);
    uint64_t FreeStartFrom(uint64_t offset) const;

    std::string SegmentPath(uint64_t start) const;
    size_t SegmentHolding(uint64_t offset) const;
    bool ReadAt(Segment& segment, uint64_t offset, size_t bytes);
    std::optional<uint64_t> SequenceAt(Segment& segment, uint64_t offset);
    SpoolPosition RecordAtOrAfter(uint64_t offset);

    bool OpenForAppend();
    bool StartSegment(uint64_t start);
    bool WritePending();
    void TakeBack(size_t segmentsBefore, uint64_t lastBytesBefore);
    void MoveBeginTo(SpoolPosition position);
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
    uint64_t unwritten = 0;
    std::vector<std::string> notRegular;
    std::vector<uint64_t> takenStarts;   // segment names held by what is no regular file, sorted
    std::optional<SpoolPosition> saved;  // as the position file gave it
    bool numbered = false;               // some segment holds a whole record
    std::string setAsideAs;
    uint64_t lostToDamage = 0;
};
