#pragma once

#include <QTimer>
#include <string>

#include "core/listening/HistoryNote.h"
#include "core/platform/IFiledLineSink.h"
#include "history/HistoryWriter.h"

struct SettingsValues;

// Hands every line the store files to the history writer, which keeps it on disk on a thread
// of its own; the drain never waits for the disk. The lines filed in one go (a drain) are
// gathered into one batch and handed over together once the window's thread is back in its
// event loop, or sooner when the batch is large; a line the hand-over has no room for is
// counted and dropped before anything of it is copied. Follows the History settings.
class HistoryFeed : public IFiledLineSink {
  public:
    // `databasePath` is where the writer keeps the lines; tests give a folder of their own.
    explicit HistoryFeed(std::string databasePath, HistoryWriterTuning tuning = {});

    // Starts, stops or changes the retention as the settings say.
    void Apply(const SettingsValues& settings);
    // Hands over what is gathered, writes it and ends the writer: the normal exit loses
    // nothing.
    void Stop();

    void Filed(const SyslogEntryView& entry, int category) override;

    const std::string& DatabasePath() const { return databasePath; }
    bool Running() const { return running; }
    // What the listening line tells.
    HistoryNote Note() const;

  private:
    void HandOver();
    void TakeEmptyBatch();

    std::string databasePath;
    HistoryWriter writer;
    bool running = false;
    HistoryBatch gathered;
    QTimer handOverTimer;  // at the next pass of the event loop, after the drain
};
