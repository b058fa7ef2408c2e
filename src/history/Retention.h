#pragma once

#include <chrono>
#include <cstdint>

#include "history/ReceiveTimes.h"
#include "history/SqliteStatement.h"
#include "history/TextBlock.h"

class SqliteDatabase;

// Removes the oldest lines beyond the days and the megabytes kept, a small step at a time:
// each step is a transaction of its own, sized so that it holds the writer about
// kStepTarget, well within the lines' commit interval.
class Retention {
  public:
    static constexpr std::chrono::milliseconds kStepTarget{10};

    Retention(SqliteDatabase& database, int& rc);

    // 0 keeps without that limit.
    void Keep(int days, int64_t megabytes);
    // Decides which of the oldest lines are due to go now: those older than the days kept,
    // and as many more as take the megabytes beyond the limit.
    void Plan(int64_t nowMs);
    bool Due() const { return cutoffId > oldestId || extraLines > 0; }
    // Removes the next few due lines; SQLite's result code. `took` tells how long the step
    // held the database.
    int Step(std::chrono::microseconds& took);
    // Nothing is due any more (after a failure, say) until the next Plan.
    void Forget();

  private:
    // Removes whole blocks of the oldest lines, all below `belowId`, until `lines` are gone.
    int DeleteOldest(int64_t belowId, int64_t lines, int64_t& deleted);
    int Unindex(int64_t block, TextBlock& text);
    void SizeStep(std::chrono::microseconds took);

    SqliteDatabase& database;
    ReceiveTimes times;
    SqliteStatement oldest;
    SqliteStatement unindex;
    SqliteStatement remove;
    SqliteStatement subtractCount;
    int keepDays = 0;
    int64_t keepBytes = 0;
    // Lines with an id below go for their age; `extraLines` of the oldest others for size.
    int64_t cutoffId = 0;
    int64_t oldestId = 0;
    int64_t extraLines = 0;
    int64_t stepLines = 200;
};
