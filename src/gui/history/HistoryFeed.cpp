#include "gui/history/HistoryFeed.h"

#include <utility>

#include "core/settings/SettingsValues.h"

HistoryFeed::HistoryFeed(std::string path, HistoryWriterTuning tuning)
    : databasePath(std::move(path)), writer(tuning) {}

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
}

void HistoryFeed::Stop() {
    if (!running) return;
    writer.Stop();
    running = false;
}

void HistoryFeed::Filed(const SyslogEntryView& entry, int category) {
    if (!running) return;
    HistoryLine line;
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
    // A full hand-over is counted by the writer and told on the listening line.
    writer.Offer(std::move(line));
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
