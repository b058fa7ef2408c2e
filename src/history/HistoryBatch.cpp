/*
 * Packs the lines' texts end to end in one string and rebuilds a line from the recorded end
 * offsets. Add, Line and KeepFirst all rely on the texts lying in the order of the Field enum,
 * with no gaps.
 */
#include "history/HistoryBatch.h"

void HistoryBatch::Add(const HistoryLineView& line) {
    Record record{};
    record.receivedMs = line.receivedMs;
    // Must list the texts in Field order, since Line picks them out by those constants.
    const std::string_view texts[kFields] = {line.router, line.sender, line.time, line.host,
                                             line.text};
    for (int field = 0; field < kFields; ++field) {
        bytes.append(texts[field]);
        // Offsets count from the start of the buffer: a first line with router "ab" and sender "c"
        // records 2, then 3.
        record.ends[field] = bytes.size();
    }
    record.senderPort = line.senderPort;
    record.facility = line.facility;
    record.severity = line.severity;
    record.category = line.category;
    record.relayed = line.relayed;
    records.push_back(record);
}

// The index must be below Lines(); it is not checked.
HistoryLineView HistoryBatch::Line(size_t index) const {
    const Record& record = records[index];
    std::string_view texts[kFields];
    size_t start = StartOf(index);
    for (int field = 0; field < kFields; ++field) {
        texts[field] = std::string_view(bytes).substr(start, record.ends[field] - start);
        start = record.ends[field];
    }
    HistoryLineView line;
    line.receivedMs = record.receivedMs;
    line.router = texts[kRouter];
    line.sender = texts[kSender];
    line.senderPort = record.senderPort;
    line.relayed = record.relayed;
    line.facility = record.facility;
    line.severity = record.severity;
    line.category = record.category;
    line.time = texts[kTime];
    line.host = texts[kHost];
    line.text = texts[kText];
    return line;
}

void HistoryBatch::Reserve(size_t lines, size_t textBytes) {
    records.reserve(lines);
    bytes.reserve(textBytes);
}

void HistoryBatch::KeepFirst(size_t lines) {
    if (lines >= records.size()) return;
    records.resize(lines);
    // The last kept record still tells where its text ends; keeping 0 lines cuts to 0.
    bytes.resize(StartOf(lines));
}

void HistoryBatch::Clear() {
    records.clear();
    bytes.clear();
}
