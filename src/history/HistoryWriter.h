#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "history/HistoryBatch.h"
#include "history/HistoryLine.h"
#include "history/HistoryStatus.h"
#include "history/HistoryWriterTuning.h"

class HistoryWriterThread;

// Keeps every line offered to it in the history database, on a thread of its own. The
// window hands lines over without ever waiting for the disk; they are committed in
// transactions of many lines, at most a commit interval after they came.
class HistoryWriter {
  public:
    explicit HistoryWriter(HistoryWriterTuning tuning = {});
    ~HistoryWriter();  // stops as Stop() does
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Opens the database (making its folder for the user alone and the file 0600), or sets an
    // unreadable one (damaged, not a database, a newer layout) aside under a new name and
    // starts a fresh one. False, with Status() Failed and its reason, when it cannot.
    // Keeps `keepDays` days and at most `keepMegabytes` MB; 0 keeps without that limit.
    bool Start(const std::string& databasePath, int keepDays, int64_t keepMegabytes);
    // Writes everything handed over, then ends the thread. Status() is Off afterwards.
    void Stop();
    // Hands a line over; never waits for the disk. False when the hand-over is full or
    // history is not running: the line is not kept (a full hand-over counts it).
    bool Offer(const HistoryLine& line);
    // Hands a batch of lines over at once, as Offer does each of them; the lines taken, the
    // first ones of the batch.
    size_t Offer(HistoryBatch&& batch);
    // How many more lines the hand-over takes now, read without waiting for its lock; 0 when
    // full or not running. A line gathered beyond it would only be refused.
    size_t Room() const;
    // Counts lines refused without being offered, as a full hand-over counts them: Room()
    // had none for them.
    void Refuse(uint64_t lines);
    // An empty batch to gather lines in, one that was written before when there is one, so
    // that gathering finds its buffers grown.
    HistoryBatch SpareBatch();
    void SetRetention(int keepDays, int64_t keepMegabytes);
    // Bounds the database to `pages` pages (SQLite's max_page_count), as the room left on a
    // disk does: writing beyond pauses as on a full disk. 0: as many as the disk takes.
    void LimitPages(int64_t pages);
    HistoryStatus Status() const;

  private:
    std::unique_ptr<HistoryWriterThread> thread;
};
