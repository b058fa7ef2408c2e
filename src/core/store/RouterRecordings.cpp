/*
 * Moves recorded lines from the routers to their files and ends recordings. Lines gather in a
 * buffer per file, and every write passes through the private Write, where a failure ends all
 * recordings into that file. Recordings ended by a failure or a time limit are queued before the
 * window is notified, and it then collects them with the Take methods.
 */
#include "core/store/RouterRecordings.h"

#include "core/platform/INotifier.h"
#include "core/store/LogFileFormat.h"
#include "core/types/LogCategory.h"

RouterRecordings::RouterRecordings(std::span<RouterRecord> routers, INotifier* window)
    : routers(routers), mainWindow(window) {}

void RouterRecordings::Record(RouterRecord& router, const SyslogEntryView& entry) {
    if (router.recording != 1 || !IsLogFacility(entry.facility)) return;
    std::string& waiting = files.Waiting(router.recordTarget);
    AppendLogLine(waiting, entry);
    ++router.recordedLines;
    // Comes last because a failed write ends the recording, which resets recordTarget and may
    // empty the buffer.
    if (waiting.size() >= RecordingFiles::kWriteAtBytes) Write(router.recordTarget);
}

void RouterRecordings::WriteAll() {
    for (int file = 0; file < files.Count(); ++file) Write(file);
}

void RouterRecordings::WriteFor(const RouterRecord& router) {
    if (router.recording == 1) Write(router.recordTarget);
}

void RouterRecordings::Write(int file) {
    const FileResult result = files.Write(file);
    if (!result.Written()) StopRecordingsInto(file, result);
}

void RouterRecordings::StopRecordingsInto(int file, const FileResult& result) {
    for (RouterRecord& router : routers) {
        // Routers may share a file: if two record into it, both end here, each with its own
        // failure entry, and the second End releases the slot.
        if (router.recording != 1 || router.recordTarget != file) continue;
        End(router);
        failures.push_back(
            {FileFailure::Action::Recording, router.ipAddress, router.recordFile, result});
        mainWindow->Post(WM_RECORD_STATE);
    }
}

void RouterRecordings::End(RouterRecord& router) {
    router.recording = 0;
    // Detach needs the index, so recordTarget is reset only afterwards.
    files.Detach(router.recordTarget);
    router.recordTarget = -1;
}

void RouterRecordings::Start(RouterRecord& router, const std::string& path, int minutes,
                             RecordClock::time_point now, uint64_t snapshotLines) {
    if (router.recording == 1) End(router);
    router.recording = 1;
    router.recordFile = path;
    router.recordedLines = snapshotLines;
    router.recordTarget = files.Attach(path);
    router.timeLimited = minutes >= 1 ? 1 : 0;
    // Without a limit recordEnd keeps its old value, so EndTimedOut tests timeLimited before it
    // compares times.
    if (router.timeLimited) router.recordEnd = now + std::chrono::minutes(minutes);
}

void RouterRecordings::Stop(RouterRecord& router) {
    // Must precede End: detaching the last recording of a file discards the lines still waiting.
    WriteFor(router);
    if (router.recording == 1) End(router);
}

void RouterRecordings::EndTimedOut(RecordClock::time_point now) {
    for (RouterRecord& router : routers) {
        if (router.recording != 1 || router.timeLimited != 1 || now < router.recordEnd) continue;
        WriteFor(router);
        // A failed write has ended it already, and said so.
        if (router.recording != 1) continue;
        End(router);
        // End leaves recordFile and recordedLines alone, so both still describe the recording just
        // ended.
        timeLimitEnds.push_back({router.ipAddress, router.recordFile, router.recordedLines});
        mainWindow->Post(WM_RECORD_STATE);
    }
}

bool RouterRecordings::TakeFailure(FileFailure& failure) {
    if (failures.empty()) return false;
    failure = std::move(failures.front());
    failures.pop_front();
    return true;
}

bool RouterRecordings::TakeTimeLimitEnd(WrittenLines& ended) {
    if (timeLimitEnds.empty()) return false;
    ended = std::move(timeLimitEnds.front());
    timeLimitEnds.pop_front();
    return true;
}
