/*
 * Runs the writer's loop: take the gathered batches, apply a requested page limit, write the
 * lines, give the batches back and use spare time to remove old lines. Other threads reach it only
 * through the hand-over and through fields guarded by the mutex, where requests wait as a value
 * with a flag. The database, inserter and retention have no lock: Start and Stop touch them only
 * while the thread is not running. A write error leads either to a pause or, for a damaged file,
 * to a fresh database.
 */
#include "history/HistoryWriterThread.h"

#include <pthread.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <numeric>

#include "history/HistoryDatabaseOpener.h"
#include "history/LineInserter.h"
#include "history/Retention.h"
#include "history/SqliteDatabase.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// SQLite's own bound when none is asked for.
constexpr int64_t kUnlimitedPages = 4294967294;

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB, 267, gives
// 267 & 0xff = 11, which is SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The nice value of the writer's thread alone. Where the receive and GUI threads want a core
// it holds, they get it almost whole; left alone, it still writes as fast as before.
constexpr int kWriterNiceness = 10;

// Lowered in priority, then named for profiles and top. Linux keeps the nice value per
// thread, named by the thread's id alone. Should either fail, the writer only runs as before.
void BecomeTheWriterThread() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWriterNiceness);
    pthread_setname_np(pthread_self(), "history-writer");
}

size_t LinesIn(const std::vector<HistoryBatch>& batches) {
    // The start value is a size_t so that the sum is kept in that type; a plain 0 would make it an
    // int.
    return std::accumulate(
        batches.begin(), batches.end(), size_t{0},
        [](size_t sum, const HistoryBatch& batch) { return sum + batch.Lines(); });
}

}  // namespace

HistoryWriterThread::HistoryWriterThread(const HistoryWriterTuning& tuning)
    : tuning(tuning), handover(tuning.handoverLines) {}

HistoryWriterThread::~HistoryWriterThread() {
    Stop();
}

bool HistoryWriterThread::Start(const std::string& databasePath, int days, int64_t megabytes) {
    // An earlier run is ended first, as its thread uses the path and the database replaced below.
    Stop();
    path = databasePath;
    {
        const std::lock_guard lock(mutex);
        status = HistoryStatus{};
        status.databasePath = path;
        keepDays = days;
        keepMegabytes = megabytes;
        // Both flags are raised so that the new thread applies the limits on its first turn, even
        // when they are the same as before.
        retentionChanged = true;
        pagesChanged = true;
    }
    if (!Open(path)) return false;
    // The state is set before the thread starts, so that it cannot overwrite a failure the thread
    // reports. The hand-over is opened first as well, since Run ends as soon as Take reports it
    // closed.
    SetState(HistoryStatus::State::Writing, "");
    handover.Open();
    thread = std::thread([this] { Run(); });
    return true;
}

void HistoryWriterThread::Stop() {
    // Closing the hand-over makes Run write what is left and end; only after the join may this
    // thread close the database. Without a running thread the join is skipped, so calling this
    // twice does no harm.
    handover.Close();
    if (thread.joinable()) thread.join();
    Close();
    const std::lock_guard lock(mutex);
    // A failure stays visible after stopping, with its reason.
    if (status.state != HistoryStatus::State::Failed) status.state = HistoryStatus::State::Off;
}

void HistoryWriterThread::SetRetention(int days, int64_t megabytes) {
    const std::lock_guard lock(mutex);
    keepDays = days;
    keepMegabytes = megabytes;
    retentionChanged = true;
}

void HistoryWriterThread::LimitPages(int64_t pages) {
    const std::lock_guard lock(mutex);
    maxPages = pages;
    pagesChanged = true;
}

HistoryStatus HistoryWriterThread::Status() const {
    HistoryStatus copy;
    {
        const std::lock_guard lock(mutex);
        copy = status;
    }
    // These two counts come from the hand-over after the mutex is released, so they may be
    // slightly newer than the written count.
    copy.handedOver = handover.Taken();
    copy.notHandedOver = handover.Refused();
    return copy;
}

bool HistoryWriterThread::Open(const std::string& databasePath) {
    OpenedHistory opened = OpenHistoryDatabase(databasePath, NowMs());
    // Noted even when opening fails afterwards, as the old file has been moved all the same.
    if (!opened.setAsidePath.empty()) {
        const std::lock_guard lock(mutex);
        status.setAsidePath = opened.setAsidePath;
    }
    if (opened.database) {
        database = std::move(opened.database);
        int rc = SQLITE_OK;
        inserter = std::make_unique<LineInserter>(*database, rc);
        if (rc == SQLITE_OK) retention = std::make_unique<Retention>(*database, rc);
        if (rc == SQLITE_OK) return true;
        // The reason is read from the connection before Close destroys it.
        opened.reason = databasePath + ": " + database->Reason();
    }
    Close();
    SetState(HistoryStatus::State::Failed, opened.reason);
    return false;
}

void HistoryWriterThread::Close() {
    // The inserter and the retention work on the database by reference, so they go before it.
    inserter.reset();
    retention.reset();
    database.reset();
}

void HistoryWriterThread::Run() {
    BecomeTheWriterThread();
    nextRetention = Clock::now();
    for (;;) {
        bool closed = false;
        std::vector<HistoryBatch> batches = handover.Take(tuning.commitInterval, closed);
        ApplyRequests();
        Write(batches, closed);
        handover.Recycle(std::move(batches));
        // Tested after writing, so that the last batches are not lost. Without a database the loop
        // must end here, because RemoveOldest uses the retention that was closed with it.
        if (closed || !database) break;
        // Removing never takes more than half the time lines gather for the next commit.
        RemoveOldest(tuning.commitInterval / 2);
    }
}

void HistoryWriterThread::Write(const std::vector<HistoryBatch>& batches, bool lastTry) {
    const size_t lines = LinesIn(batches);
    if (lines == 0 || !database) {
        NotKept(database ? 0 : lines);
        return;
    }
    bool paused;
    {
        const std::lock_guard lock(mutex);
        paused = status.state == HistoryStatus::State::PausedDiskFull;
    }
    // During a pause, lines are counted as lost until the next try is due. The last write before
    // stopping does not wait for that time, as there will be no later one.
    if (paused && !lastTry && Clock::now() < nextTry) {
        NotKept(lines);
        return;
    }
    const int rc = inserter->Write(batches, lines);
    if (rc != SQLITE_OK) {
        // The whole turn's lines count as lost: the batches are recycled after this call and not
        // tried again.
        NotKept(lines);
        Failed(rc);
        return;
    }
    const std::lock_guard lock(mutex);
    status.written += lines;
    // The earlier reading still holds, since only this thread changes the state while it runs.
    if (paused) {
        status.state = HistoryStatus::State::Writing;
        status.reason.clear();
    }
}

void HistoryWriterThread::Failed(int rc) {
    if (!IsDamage(rc)) {
        nextTry = Clock::now() + tuning.retryInterval;
        SetState(HistoryStatus::State::PausedDiskFull, inserter->FailureReason());
        return;
    }
    // The file was damaged under the running writer: what is in it cannot be trusted to take
    // more lines, so it goes aside as at a start.
    Close();
    if (!Open(path)) {
        // Open has already set the failed state. Closing the hand-over refuses further lines, and
        // the missing database ends Run.
        handover.Close();
        return;
    }
    SetState(HistoryStatus::State::Writing, "");
    const std::lock_guard lock(mutex);
    // The page limit belongs to a connection, so the new one has to be given it again.
    pagesChanged = true;
}

void HistoryWriterThread::ApplyRequests() {
    if (!database) return;
    int64_t pages = 0;
    bool applyPages;
    {
        // The request is copied and its flag cleared in one go, so a later LimitPages raises it
        // anew; the database is then used without holding up callers.
        const std::lock_guard lock(mutex);
        applyPages = pagesChanged;
        pagesChanged = false;
        pages = maxPages;
    }
    if (applyPages) {
        // A limit of 500 is passed as 500, while 0 or less lifts an earlier limit by asking for
        // SQLite's own bound.
        const std::string value = std::to_string(pages > 0 ? pages : kUnlimitedPages);
        database->Number("PRAGMA max_page_count = " + value);
    }
}

void HistoryWriterThread::RemoveOldest(Clock::duration budget) {
    // Taken before planning, so that the plan's time counts against the budget too. With a commit
    // interval of 1000 ms the budget is 500 ms, and a plan of 200 ms leaves 300 for the steps.
    const Clock::time_point start = Clock::now();
    bool plan;
    {
        const std::lock_guard lock(mutex);
        plan = retentionChanged || start >= nextRetention;
        if (plan) retention->Keep(keepDays, keepMegabytes);
        retentionChanged = false;
    }
    if (plan) {
        nextRetention = start + tuning.retentionInterval;
        retention->Plan(NowMs());
    }
    std::chrono::microseconds took{};
    while (retention->Due() && Clock::now() - start < budget) {
        // A failed step ends only this turn's removal; writing goes on, and later turns can try
        // again.
        if (retention->Step(took) != SQLITE_OK) break;
    }
}

void HistoryWriterThread::NotKept(uint64_t lines) {
    const std::lock_guard lock(mutex);
    status.notKept += lines;
}

void HistoryWriterThread::SetState(HistoryStatus::State state, const std::string& reason) {
    const std::lock_guard lock(mutex);
    status.state = state;
    status.reason = reason;
}
