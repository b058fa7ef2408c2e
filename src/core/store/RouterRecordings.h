#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "core/store/FileFailure.h"
#include "core/store/RecordingFiles.h"
#include "core/store/RouterRecord.h"
#include "core/store/WrittenLines.h"
#include "core/types/SyslogEntryView.h"

class INotifier;

// The routers' recordings: which router records into which file, until when, and what became
// of those that ended on their own. Each recording's state lives in its RouterRecord, where
// the window reads it; only this class changes it. A recorded line waits in RecordingFiles
// until the drain ends or a command changes what follows it. A recording that a failed write
// or its time limit ends is kept for the window, which hears of it by WM_RECORD_STATE: it
// ends inside a drain, where no message box may stop the thread.
class RouterRecordings {
  public:
    // `routers` is the whole router table; a free slot never records.
    RouterRecordings(std::span<RouterRecord> routers, INotifier* window);
    RouterRecordings(const RouterRecordings&) = delete;
    RouterRecordings& operator=(const RouterRecordings&) = delete;

    void SetMainWindow(INotifier* window) { mainWindow = window; }

    // Adds the entry's line to the waiting lines of the router's file, when the router records
    // and the entry is a log line of any severity.
    void Record(RouterRecord& router, const SyslogEntryView& entry);
    // Writes the lines waiting for every file.
    void WriteAll();
    // Writes the lines waiting for the file the router records into, if it records.
    void WriteFor(const RouterRecord& router);

    // The router records into `path` from now on, behind a snapshot of `snapshotLines`; a
    // recording it was running ends first. `minutes` < 1 means no time limit; the limit counts
    // from `now`.
    void Start(RouterRecord& router, const std::string& path, int minutes,
               RecordClock::time_point now, uint64_t snapshotLines);
    // Writes what the router recorded so far and ends its recording, if it records.
    void Stop(RouterRecord& router);
    // Ends the time-limited recordings whose end `now` has reached.
    void EndTimedOut(RecordClock::time_point now);

    // Recordings a failed write stopped, oldest first.
    bool TakeFailure(FileFailure& failure);
    // Recordings their time limit ended, with the lines they wrote, oldest first.
    bool TakeTimeLimitEnd(WrittenLines& ended);

  private:
    void Write(int file);
    void StopRecordingsInto(int file, const FileResult& result);
    void End(RouterRecord& router);

    std::span<RouterRecord> routers;
    INotifier* mainWindow;
    RecordingFiles files;
    std::deque<FileFailure> failures;
    std::deque<WrittenLines> timeLimitEnds;
};
