#include "gui/history/HistoryFeed.h"

#include <utility>

#include "core/settings/SettingsValues.h"

namespace {

// A batch this large goes at once: the writer's input and the memory of one stay bounded
// however long a drain is.
constexpr size_t kBatchLines = 4096;
// What a fresh batch makes room for: lines of up to this many bytes on average fill it
// without its buffer being copied as it grows. Pages never written are never given memory.
constexpr size_t kReservedBytesPerLine = 320;

HistoryLineView ViewOf(const SyslogEntryView& entry, int category) {
    HistoryLineView line;
    line.receivedMs = entry.receivedMs;
    line.router = entry.address;
    // A relayed entry names the router its relay vouched for; the relay itself is not carried
    // with the entry.
    if (entry.relayed == 0) {
        line.sender = entry.address;
        line.senderPort = entry.port;
    }
    line.relayed = entry.relayed != 0;
    line.facility = entry.facility;
    line.severity = entry.severity;
    line.category = category;
    line.time = entry.time;
    line.host = entry.host;
    line.text = entry.text;
    return line;
}

}  // namespace

HistoryFeed::HistoryFeed(std::string path, HistoryWriterTuning tuning)
    : databasePath(std::move(path)), writer(tuning) {
    handOverTimer.setSingleShot(true);
    handOverTimer.setInterval(0);
    QObject::connect(&handOverTimer, &QTimer::timeout, [this] { HandOver(); });
}

void HistoryFeed::Apply(const SettingsValues& settings) {
    if (settings.history == 0) {
        Stop();
        return;
    }
    if (running) {
        writer.SetRetention(settings.historyDays, settings.historyMB);
        return;
    }
    // A writer that cannot start says why in its status, which the listening line shows.
    running = writer.Start(databasePath, settings.historyDays, settings.historyMB);
    if (running) TakeEmptyBatch();
}

void HistoryFeed::Stop() {
    if (!running) return;
    HandOver();
    handOverTimer.stop();
    writer.Stop();
    gathered = HistoryBatch();  // its memory goes with the history
    running = false;
}

void HistoryFeed::Filed(const SyslogEntryView& entry, int category) {
    if (!running) return;
    // The gathered lines have their room taken already. A line refused is counted by the
    // writer and told on the listening line.
    if (gathered.Lines() >= writer.Room()) {
        writer.Refuse(1);
        return;
    }
    gathered.Add(ViewOf(entry, category));
    if (gathered.Lines() >= kBatchLines) {
        HandOver();
    } else if (gathered.Lines() == 1) {
        handOverTimer.start();
    }
}

void HistoryFeed::HandOver() {
    if (gathered.Empty()) return;
    writer.Offer(std::move(gathered));
    TakeEmptyBatch();
}

void HistoryFeed::TakeEmptyBatch() {
    gathered = writer.SpareBatch();
    if (gathered.Capacity() == 0)
        gathered.Reserve(kBatchLines, kBatchLines * kReservedBytesPerLine);
}

HistoryNote HistoryFeed::Note() const {
    const HistoryStatus status = writer.Status();
    HistoryNote note;
    switch (status.state) {
        case HistoryStatus::State::Off:
            note.state = HistoryNote::State::Off;
            break;
        case HistoryStatus::State::Writing:
            note.state = HistoryNote::State::Writing;
            break;
        case HistoryStatus::State::PausedDiskFull:
            note.state = HistoryNote::State::PausedDiskFull;
            break;
        case HistoryStatus::State::Failed:
            note.state = HistoryNote::State::Failed;
            break;
    }
    note.reason = status.reason;
    note.notHandedOver = status.notHandedOver;
    note.notKept = status.notKept;
    note.setAsidePath = status.setAsidePath;
    note.databasePath = status.databasePath;
    return note;
}
