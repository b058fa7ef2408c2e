#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/HistoryBatch.h"
#include "history/HistoryStatus.h"
#include "history/HistoryWriterTuning.h"
#include "history/LineHandover.h"

class LineInserter;
class Retention;
class SqliteDatabase;

// The history writer's thread: takes the handed-over lines every commit interval and writes
// them in one transaction, removes the oldest lines between commits, pauses on a full disk
// and tries again by itself. It runs at a lower priority than the monitor's other threads:
// beyond the rate it keeps up with, its hand-over refuses lines (counted) rather than the
// writer taking the cores the receiving and filing of the routers' lines need.
class HistoryWriterThread {
  public:
    explicit HistoryWriterThread(const HistoryWriterTuning& tuning);
    ~HistoryWriterThread();
    HistoryWriterThread(const HistoryWriterThread&) = delete;
    HistoryWriterThread& operator=(const HistoryWriterThread&) = delete;

    bool Start(const std::string& path, int keepDays, int64_t keepMegabytes);
    void Stop();
    size_t Offer(HistoryBatch&& batch) { return handover.Push(std::move(batch)); }
    size_t Room() const { return handover.Room(); }
    void Refuse(uint64_t lines) { handover.Refuse(lines); }
    HistoryBatch SpareBatch() { return handover.Spare(); }
    void SetRetention(int keepDays, int64_t keepMegabytes);
    void LimitPages(int64_t pages);
    HistoryStatus Status() const;

  private:
    using Clock = std::chrono::steady_clock;

    // Opens the database and prepares the statements; false with the reason in the status.
    bool Open(const std::string& path);
    void Close();
    void Run();
    void Write(const std::vector<HistoryBatch>& batches, bool lastTry);
    // Acts on a failed write: a damaged file is set aside for a fresh one, anything else
    // pauses writing until the next try.
    void Failed(int rc);
    void ApplyRequests();
    void RemoveOldest(Clock::duration budget);

    void NotKept(uint64_t lines);
    void SetState(HistoryStatus::State state, const std::string& reason);

    const HistoryWriterTuning tuning;
    LineHandover handover;
    std::thread thread;
    std::string path;

    // The writer thread's own.
    std::unique_ptr<SqliteDatabase> database;
    std::unique_ptr<LineInserter> inserter;
    std::unique_ptr<Retention> retention;
    Clock::time_point nextTry;
    Clock::time_point nextRetention;

    // What other threads ask for and look at.
    mutable std::mutex mutex;
    HistoryStatus status;
    int keepDays = 0;
    int64_t keepMegabytes = 0;
    bool retentionChanged = false;
    int64_t maxPages = 0;
    bool pagesChanged = false;
};
