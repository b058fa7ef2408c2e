#include "core/forward/ForwardSpool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "core/files/AtomicFileWriter.h"
#include "core/files/FolderFiles.h"
#include "core/files/RegularFile.h"

namespace {

constexpr size_t kHeaderBytes = 12;  // length (4) and sequence number (8)
constexpr size_t kReadChunkBytes = 1u << 20;
// A record that is surely whole in a read of this many bytes at its start.
constexpr size_t kLongestRecord = kHeaderBytes + ForwardSpool::kLongestMessage;
constexpr std::string_view kSegmentSuffix = ".spool";
constexpr size_t kSegmentNameDigits = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

struct RecordHeader {
    uint32_t length;
    uint64_t sequence;
};

uint64_t LittleEndian(const char* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

void AppendLittleEndian(std::string& out, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The header at the front of `bytes`, which holds at least kHeaderBytes.
RecordHeader HeaderOf(std::string_view bytes) {
    return RecordHeader{static_cast<uint32_t>(LittleEndian(bytes.data(), 4)),
                        LittleEndian(bytes.data() + 4, 8)};
}

void AppendRecord(std::string& out, std::string_view message, uint64_t sequence) {
    AppendLittleEndian(out, message.size(), 4);
    AppendLittleEndian(out, sequence, 8);
    out.append(message);
}

// The start offset a segment file's name gives, when it is one.
std::optional<uint64_t> SegmentStartOf(std::string_view name) {
    if (name.size() != kSegmentNameDigits + kSegmentSuffix.size() ||
        !name.ends_with(kSegmentSuffix))
        return std::nullopt;
    // Only the spelling SegmentPath gives, so that a segment found is one that can be opened.
    uint64_t start = 0;
    for (const char digit : name.substr(0, kSegmentNameDigits)) {
        const size_t value = kHexDigits.find(digit);
        if (value == std::string_view::npos) return std::nullopt;
        start = start << 4 | value;
    }
    return start;
}

// "offset sequence\n", as SavePosition writes it.
std::optional<SpoolPosition> ParsePosition(std::string_view text) {
    SpoolPosition position;
    const char* at = text.data();
    const char* last = text.data() + text.size();
    auto [afterOffset, offsetError] = std::from_chars(at, last, position.offset);
    if (offsetError != std::errc() || afterOffset == last || *afterOffset != ' ')
        return std::nullopt;
    auto [afterSequence, sequenceError] = std::from_chars(afterOffset + 1, last, position.sequence);
    if (sequenceError != std::errc() || afterSequence + 1 != last || *afterSequence != '\n')
        return std::nullopt;
    return position;
}

// The time as a damaged spool's new name ends: "20261231T182455Z".
std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss time{now - today};
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return stamp;
}

}  // namespace

ForwardSpool::~ForwardSpool() {
    Close();
}

void ForwardSpool::Close() {
    appender.Close();
    segments.clear();
}

bool ForwardSpool::Open(const std::string& folderPath, uint64_t limit, uint64_t segmentLimit) {
    folder = folderPath;
    limitBytes = limit;
    segmentBytes = segmentLimit;
    lastError = 0;
    dropped = 0;
    unwritten = 0;
    setAsideAs.clear();
    lostToDamage = 0;
    Loading loading = Load();
    if (loading == Loading::Damaged) loading = SetAside() ? Load() : Loading::Failed;
    if (loading == Loading::Usable) return true;
    // A fresh folder found damaged at once is one something else writes into.
    if (loading == Loading::Damaged) lastError = EIO;
    Close();
    return false;
}

ForwardSpool::Loading ForwardSpool::Load() {
    Close();
    totalBytes = 0;
    begin = end = SpoolPosition{};
    notRegular.clear();
    takenStarts.clear();
    if (!MakeFolder()) return Loading::Failed;
    const FileReadResult file = ReadRegularFile(folder + "/position", 64);
    saved = file.status == FileReadStatus::Read ? ParsePosition(file.bytes) : std::nullopt;
    Loading loading = FindSegments();
    if (loading == Loading::Usable) loading = FindEnd();
    if (loading == Loading::Usable) loading = ApplySavedPosition();
    return loading;
}

bool ForwardSpool::MakeFolder() {
    // Each missing folder on the way is made for the owner only, as the messages are the
    // routers' logs.
    lastError = MakeFolders(folder);
    return lastError == 0;
}

ForwardSpool::Loading ForwardSpool::FindSegments() {
    const FolderListing listing = RegularFilesIn(folder);
    if (listing.error != 0) {
        lastError = listing.error;
        return Loading::Failed;
    }
    for (const FolderFile& file : listing.files) {
        if (const std::optional<uint64_t> start = SegmentStartOf(file.name)) {
            segments.push_back(Segment{*start, file.bytes, FileHandle()});
            totalBytes += file.bytes;
        }
    }
    // Left alone, and a segment never takes their names.
    notRegular = listing.others;
    std::sort(notRegular.begin(), notRegular.end());
    for (const std::string& name : notRegular) {
        if (const std::optional<uint64_t> start = SegmentStartOf(name))
            takenStarts.push_back(*start);
    }
    std::sort(takenStarts.begin(), takenStarts.end());
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.start < b.start; });
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        if (segment.start > kLargestNumber || segment.bytes > kLargestNumber)
            return Loading::Damaged;
        if (i + 1 < segments.size() && segment.start + segment.bytes > segments[i + 1].start)
            return Loading::Damaged;
    }
    return Loading::Usable;
}

ForwardSpool::Loading ForwardSpool::FindEnd() {
    if (segments.empty()) return Loading::Usable;
    if (!OpenForAppend()) return Loading::Failed;
    Segment& last = segments.back();
    std::optional<RecordRun> run = WalkRecords(last);
    if (!run) return Loading::Failed;
    if (run->wholeBytes < last.bytes) {
        // A crash in the middle of a write: the torn record goes, appends go on after the rest.
        if (const int error = appender.Truncate(run->wholeBytes)) {
            lastError = error;
            return Loading::Failed;
        }
        totalBytes -= last.bytes - run->wholeBytes;
        last.bytes = run->wholeBytes;
    }
    end.offset = last.start + last.bytes;
    // When the torn record was the last segment's only one, the last whole one is further back.
    for (size_t i = segments.size() - 1; !run->lastSequence && i > 0;) {
        run = WalkRecords(segments[--i]);
        if (!run) return Loading::Failed;
    }
    if (run->lastSequence && *run->lastSequence > kLargestNumber) return Loading::Damaged;
    numbered = run->lastSequence.has_value();
    end.sequence = numbered ? *run->lastSequence + 1 : 0;
    return SequencesGrow() ? Loading::Usable : Loading::Damaged;
}

// Each segment's first record is numbered after the one before it and before the end: the
// numbers of a spool grow with its offsets.
bool ForwardSpool::SequencesGrow() {
    std::optional<uint64_t> before;
    for (Segment& segment : segments) {
        const std::optional<uint64_t> first = SequenceAt(segment, segment.start);
        if (!first) continue;
        if ((before && *first <= *before) || *first >= end.sequence) return false;
        before = first;
    }
    return true;
}

ForwardSpool::Loading ForwardSpool::ApplySavedPosition() {
    if (saved) {
        if (saved->offset > kLargestNumber || saved->sequence > kLargestNumber)
            return Loading::Damaged;
        // Delivery cannot have gone past the records; once it did, the spool lost data or
        // another spool's position stands here.
        if (!segments.empty() && saved->offset > end.offset) return Loading::Damaged;
        if (numbered && saved->sequence > end.sequence) return Loading::Damaged;
        // Read from the middle of a record, the rest of its segment would be lost in bytes
        // that are no records.
        if (!BetweenRecords(saved->offset)) return Loading::Damaged;
        // With no record left, the saved position is where the next one goes.
        end.sequence = std::max(end.sequence, saved->sequence);
        if (segments.empty()) end.offset = saved->offset;
    }
    begin = RecordAtOrAfter(saved ? saved->offset : 0);
    // A record before the last one that is numbered after it.
    if (begin.sequence > end.sequence) return Loading::Damaged;
    return Loading::Usable;
}

bool ForwardSpool::SetAside() {
    const uint64_t lost = RecordsFrom(saved && saved->offset <= kLargestNumber ? saved->offset : 0);
    Close();
    const std::string name = WithoutTrailingSeparators(folder) + ".damaged-" + UtcStamp();
    std::string aside = name;
    int error = RenameToNewName(folder, aside);
    // Another damaged spool set aside in the same second.
    for (int again = 2; error == EEXIST && again < 10; ++again) {
        aside = name + "-" + std::to_string(again);
        error = RenameToNewName(folder, aside);
    }
    if (error != 0) {
        lastError = error;
        return false;
    }
    setAsideAs = aside;
    lostToDamage = lost;
    return true;
}

bool ForwardSpool::BetweenRecords(uint64_t offset) {
    if (segments.empty()) return true;
    Segment& segment = segments[SegmentHolding(offset)];
    if (offset <= segment.start || offset - segment.start >= segment.bytes) return true;
    const std::optional<RecordRun> run = WalkRecords(segment, offset - segment.start);
    return run && run->boundaryAtCountFrom;
}

uint64_t ForwardSpool::RecordsFrom(uint64_t offset) {
    uint64_t records = 0;
    for (Segment& segment : segments) {
        // Written so that a segment's numbers that would overflow still count its records.
        const uint64_t countFrom = segment.start >= offset ? 0 : offset - segment.start;
        if (countFrom >= segment.bytes) continue;
        const std::optional<RecordRun> run = WalkRecords(segment, countFrom);
        if (!run) break;
        records += run->recordsFrom;
    }
    return records;
}

uint64_t ForwardSpool::FreeStartFrom(uint64_t offset) const {
    uint64_t start = offset;
    for (auto taken = std::lower_bound(takenStarts.begin(), takenStarts.end(), offset);
         taken != takenStarts.end() && *taken == start; ++taken)
        ++start;
    return start;
}

std::optional<ForwardSpool::RecordRun> ForwardSpool::WalkRecords(Segment& segment,
                                                                 uint64_t countFrom) {
    RecordRun run;
    while (run.wholeBytes + kHeaderBytes <= segment.bytes) {
        const size_t chunk = static_cast<size_t>(
            std::min<uint64_t>(segment.bytes - run.wholeBytes, kReadChunkBytes));
        if (!ReadAt(segment, segment.start + run.wholeBytes, chunk)) return std::nullopt;
        const std::string_view bytes = readBuffer;
        size_t at = 0;
        while (at + kHeaderBytes <= bytes.size()) {
            const RecordHeader header = HeaderOf(bytes.substr(at));
            if (header.length > kLongestMessage || at + kHeaderBytes + header.length > bytes.size())
                break;
            run.lastSequence = header.sequence;
            if (run.wholeBytes + at >= countFrom) ++run.recordsFrom;
            if (run.wholeBytes + at == countFrom) run.boundaryAtCountFrom = true;
            at += kHeaderBytes + header.length;
        }
        run.wholeBytes += at;
        // A record cut by the chunk's end starts the next chunk; one that a chunk from its own
        // start does not hold is not whole.
        if (at == 0) break;
    }
    if (run.wholeBytes == countFrom) run.boundaryAtCountFrom = true;
    return run;
}

std::string ForwardSpool::SegmentPath(uint64_t start) const {
    std::string name(kSegmentNameDigits, '0');
    for (size_t i = kSegmentNameDigits; i-- > 0; start >>= 4) name[i] = kHexDigits[start & 15];
    return folder + "/" + name + std::string(kSegmentSuffix);
}

size_t ForwardSpool::SegmentHolding(uint64_t offset) const {
    const auto after = std::upper_bound(
        segments.begin(), segments.end(), offset,
        [](uint64_t value, const Segment& segment) { return value < segment.start; });
    return after == segments.begin() ? 0 : static_cast<size_t>(after - segments.begin()) - 1;
}

bool ForwardSpool::ReadAt(Segment& segment, uint64_t offset, size_t bytes) {
    if (!segment.reader.IsOpen()) {
        if (const int error = segment.reader.Open(SegmentPath(segment.start), FileOpening::Read)) {
            lastError = error;
            return false;
        }
    }
    readBuffer.resize(bytes);
    const FileHandle::Transfer read =
        segment.reader.ReadAt(offset - segment.start, readBuffer.data(), bytes);
    if (read.error != 0) lastError = read.error;
    readBuffer.resize(read.bytes);
    return read.bytes == bytes;
}

std::optional<uint64_t> ForwardSpool::SequenceAt(Segment& segment, uint64_t offset) {
    if (offset < segment.start || offset + kHeaderBytes > segment.start + segment.bytes ||
        !ReadAt(segment, offset, kHeaderBytes))
        return std::nullopt;
    const RecordHeader header = HeaderOf(readBuffer);
    if (header.length > kLongestMessage ||
        offset + kHeaderBytes + header.length > segment.start + segment.bytes)
        return std::nullopt;
    return header.sequence;
}

SpoolPosition ForwardSpool::RecordAtOrAfter(uint64_t offset) {
    if (offset >= end.offset) return end;
    for (size_t i = SegmentHolding(offset); i < segments.size(); ++i) {
        const uint64_t at = std::max(offset, segments[i].start);
        if (const std::optional<uint64_t> sequence = SequenceAt(segments[i], at))
            return SpoolPosition{at, *sequence};
    }
    return end;
}

bool ForwardSpool::OpenForAppend() {
    const int error = appender.Open(SegmentPath(segments.back().start), FileOpening::Append);
    if (error != 0) lastError = error;
    return error == 0;
}

bool ForwardSpool::StartSegment(uint64_t start) {
    if (const int error = appender.Open(SegmentPath(start), FileOpening::CreateNew)) {
        lastError = error;
        return false;
    }
    segments.push_back(Segment{start, 0, FileHandle()});
    return true;
}

bool ForwardSpool::WritePending() {
    const FileHandle::Transfer written = appender.Write(pending);
    // What did get written is counted, so that taking it back after a failure finds the
    // file's end.
    segments.back().bytes += written.bytes;
    totalBytes += written.bytes;
    if (written.error != 0) {
        lastError = written.error;
        return false;
    }
    pending.clear();
    return true;
}

bool ForwardSpool::Append(const std::vector<std::string>& messages) {
    if (messages.empty()) return true;
    const size_t segmentsBefore = segments.size();
    const uint64_t lastBytesBefore = segments.empty() ? 0 : segments.back().bytes;
    SpoolPosition next = end;
    uint64_t tooLong = 0;
    pending.clear();
    bool written = !folder.empty();
    for (size_t i = 0; written && i < messages.size(); ++i) {
        const std::string& message = messages[i];
        if (message.size() > kLongestMessage) {
            ++tooLong;
            continue;
        }
        const uint64_t recordBytes = kHeaderBytes + message.size();
        const uint64_t segmentHolds = segments.empty() ? 0 : segments.back().bytes + pending.size();
        // A record longer than a whole segment still gets one of its own.
        if (segments.empty() || (segmentHolds > 0 && segmentHolds + recordBytes > segmentBytes)) {
            next.offset = FreeStartFrom(next.offset);
            written = (pending.empty() || WritePending()) && StartSegment(next.offset);
        }
        AppendRecord(pending, message, next.sequence);
        next.offset += recordBytes;
        ++next.sequence;
    }
    written = written && (pending.empty() || WritePending());
    if (!written) {
        TakeBack(segmentsBefore, lastBytesBefore);
        unwritten += messages.size();
        return false;
    }
    end = next;
    dropped += tooLong;
    KeepWithinLimit();
    return true;
}

void ForwardSpool::TakeBack(size_t segmentsBefore, uint64_t lastBytesBefore) {
    pending.clear();
    while (segments.size() > segmentsBefore) {
        Segment& added = segments.back();
        // Closed first: on Windows a removed file keeps its name while it is open.
        added.reader.Close();
        appender.Close();
        RemoveFile(SegmentPath(added.start));
        totalBytes -= added.bytes;
        segments.pop_back();
    }
    // The handle may belong to a segment just removed, or be lost with a failed start.
    appender.Close();
    if (segments.empty() || !OpenForAppend()) return;
    Segment& last = segments.back();
    if (last.bytes == lastBytesBefore) return;
    // Nothing else writes here, so the file still ends where the failed write left it. Should
    // even this fail, appends fail and try again until it succeeds: a record must not follow
    // a torn one.
    if (appender.Truncate(lastBytesBefore) != 0) {
        appender.Close();
        return;
    }
    totalBytes -= last.bytes - lastBytesBefore;
    last.bytes = lastBytesBefore;
}

void ForwardSpool::RemoveOldestSegment() {
    Segment& oldest = segments.front();
    oldest.reader.Close();
    RemoveFile(SegmentPath(oldest.start));
    totalBytes -= oldest.bytes;
    segments.erase(segments.begin());
}

void ForwardSpool::KeepWithinLimit() {
    while (totalBytes > limitBytes && segments.size() > 1) {
        const uint64_t nextStart = segments[1].start;
        if (begin.offset < nextStart) {
            const SpoolPosition after = RecordAtOrAfter(nextStart);
            if (after.sequence > begin.sequence) dropped += after.sequence - begin.sequence;
            MoveBeginTo(after);
        }
        RemoveOldestSegment();
    }
}

std::vector<SpooledMessage> ForwardSpool::Read(SpoolPosition from, size_t maxBytes) {
    std::vector<SpooledMessage> messages;
    uint64_t offset = std::max(from, begin).offset;
    size_t usedBytes = 0;
    for (size_t i = SegmentHolding(offset); i < segments.size() && offset < end.offset;) {
        Segment& segment = segments[i];
        const uint64_t segmentEnd = segment.start + segment.bytes;
        offset = std::max(offset, segment.start);
        const size_t room = usedBytes < maxBytes ? maxBytes - usedBytes : 0;
        // The first message is read whole whatever maxBytes says.
        const size_t wanted = messages.empty() ? std::max(room, kLongestRecord) : room;
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(
            {segmentEnd - std::min(offset, segmentEnd), kReadChunkBytes, wanted}));
        if (chunk < kHeaderBytes) {
            if (!messages.empty() && room < kHeaderBytes) break;
            ++i;  // what is left of the segment cannot hold a record
            continue;
        }
        if (!ReadAt(segment, offset, chunk)) break;
        const std::string_view bytes = readBuffer;
        size_t at = 0;
        bool segmentEnded = false;
        bool full = false;
        while (at + kHeaderBytes <= bytes.size()) {
            const RecordHeader header = HeaderOf(bytes.substr(at));
            const size_t recordBytes = kHeaderBytes + header.length;
            if (header.length > kLongestMessage || offset + at + recordBytes > segmentEnd) {
                segmentEnded = true;
                break;
            }
            if (!messages.empty() && usedBytes + recordBytes > maxBytes) {
                full = true;
                break;
            }
            if (at + recordBytes > bytes.size()) break;  // the next chunk begins with it
            messages.push_back(
                SpooledMessage{std::string(bytes.substr(at + kHeaderBytes, header.length)),
                               SpoolPosition{offset + at + recordBytes, header.sequence + 1}});
            usedBytes += recordBytes;
            at += recordBytes;
        }
        offset += at;
        if (full) break;
        if (segmentEnded || at == 0) ++i;
    }
    return messages;
}

void ForwardSpool::Commit(SpoolPosition upTo) {
    MoveBeginTo(upTo);
    while (segments.size() > 1 && segments[1].start <= begin.offset) RemoveOldestSegment();
}

// Each number on its own, so that a record numbered out of turn in a damaged segment cannot
// take the count of waiting messages below nothing.
void ForwardSpool::MoveBeginTo(SpoolPosition position) {
    begin.offset = std::min(std::max(begin.offset, position.offset), end.offset);
    begin.sequence = std::min(std::max(begin.sequence, position.sequence), end.sequence);
}

bool ForwardSpool::SavePosition() {
    if (folder.empty()) {
        lastError = EBADF;
        return false;
    }
    AtomicFileWriter file(folder + "/position");
    const std::string text =
        std::to_string(begin.offset) + " " + std::to_string(begin.sequence) + "\n";
    if (file.Open() && file.Write(text) && file.Commit()) return true;
    lastError = file.Error();
    return false;
}

SpoolPosition ForwardSpool::Begin() const {
    return begin;
}

SpoolPosition ForwardSpool::End() const {
    return end;
}

uint64_t ForwardSpool::WaitingBytes() const {
    return totalBytes;
}
