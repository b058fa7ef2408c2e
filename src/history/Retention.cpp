/*
 * Removes the oldest lines by age and by database size, in steps sized by how long the last one
 * took. Plan works out an id cutoff and a number of extra lines; each Step then deletes some,
 * those below the cutoff first. DeleteOldest takes index entries, lines and their count away in
 * one transaction, so the three stay in agreement. A failed step drops the plan, and the next Plan
 * starts from the database again.
 */
#include "history/Retention.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "history/SqliteDatabase.h"

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int64_t kFewestStepLines = 16;
constexpr int64_t kMostStepLines = 20'000;

}  // namespace

Retention::Retention(SqliteDatabase& database, int& rc) : database(database), times(database, rc) {
    if (rc != SQLITE_OK) return;
    for (auto [statement, sql] : {
             // DeleteOldest needs the id order: it sees the end of a block by the block number
             // changing, and gathers the text in the order it was indexed.
             std::pair{&oldest, "SELECT id, host, text FROM lines WHERE id < ? ORDER BY id"},
             std::pair{&unindex,
                       "INSERT INTO lines_text(lines_text, rowid, text) VALUES('delete', ?, ?)"},
             std::pair{&remove, "DELETE FROM lines WHERE id < ?"},
             std::pair{&subtractCount, "UPDATE counts SET value = value - ? WHERE name = 'lines'"},
         }) {
        rc = statement->Prepare(database, sql);
        if (rc != SQLITE_OK) return;
    }
}

void Retention::Keep(int days, int64_t megabytes) {
    keepDays = std::max(days, 0);
    // Zero, or anything below it, switches a limit off. The shift turns megabytes into bytes: 1
    // becomes 1,048,576.
    keepBytes = std::max<int64_t>(megabytes, 0) << 20;
}

void Retention::Plan(int64_t nowMs) {
    Forget();
    oldestId = database.Number("SELECT min(id) FROM lines", 0);
    // Every line below the cutoff is past its age. Because of the lag some lines above it may be
    // too; they stay until a later plan's cutoff passes them.
    if (keepDays > 0) cutoffId = times.NoneBefore(nowMs - keepDays * kMsPerDay);
    if (keepBytes <= 0) return;
    // The pages in use, not the file's size: pages freed by earlier steps are used again
    // before the file grows.
    const int64_t pageSize = database.Number("PRAGMA page_size");
    const int64_t usedBytes =
        (database.Number("PRAGMA page_count") - database.Number("PRAGMA freelist_count")) *
        pageSize;
    if (usedBytes <= keepBytes) return;
    const int64_t lines = database.Number("SELECT value FROM counts WHERE name = 'lines'");
    // The lines to go, as a share of all lines by the bytes beyond the limit; the index
    // gives their room back only as it merges, so the next plan looks again.
    const double share =
        static_cast<double>(usedBytes - keepBytes) / static_cast<double>(usedBytes);
    // With 1000 MB used, 750 MB allowed and 400,000 lines, the share is 0.25 and 100,001 lines go.
    // The added one makes even a tiny excess remove something.
    extraLines = std::max<int64_t>(1, static_cast<int64_t>(share * static_cast<double>(lines)) + 1);
}

void Retention::Forget() {
    // The lowest value is below any oldestId, so Step sees no age cutoff.
    cutoffId = std::numeric_limits<int64_t>::min();
    oldestId = 0;
    extraLines = 0;
}

int Retention::Step(std::chrono::microseconds& took) {
    const auto start = std::chrono::steady_clock::now();
    int64_t deleted = 0;
    int rc;
    if (cutoffId > oldestId) {
        rc = DeleteOldest(cutoffId, stepLines, deleted);
        // DeleteOldest stops short of the number asked for only when no whole block is left below
        // the cutoff, so the age part is finished.
        if (deleted < stepLines) cutoffId = std::numeric_limits<int64_t>::min();
    } else {
        rc = DeleteOldest(std::numeric_limits<int64_t>::max(), std::min(stepLines, extraLines),
                          deleted);
        // Whole blocks go, so this can fall below zero. Nothing deleted means no lines are left,
        // and the rest of the plan is dropped.
        extraLines = deleted == 0 ? 0 : extraLines - deleted;
    }
    took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    if (rc != SQLITE_OK) {
        Forget();
        return rc;
    }
    SizeStep(took);
    return SQLITE_OK;
}

int Retention::DeleteOldest(int64_t belowId, int64_t lines, int64_t& deleted) {
    int rc = database.Execute("BEGIN");
    // Whole blocks go: the index forgets a block only when told all it holds.
    const int64_t belowBlock = TextBlock::Of(belowId);
    int64_t block = 0;
    TextBlock text;
    int64_t inBlock = 0;
    int64_t goneBelow = 0;  // the lines below this id have been unindexed
    if (rc == SQLITE_OK) {
        // The block that holds belowId stays whole, since some of its lines may have to be kept.
        oldest.Bind(1, TextBlock::FirstLine(belowBlock));
        while ((rc = oldest.Step()) == SQLITE_ROW) {
            const int64_t id = oldest.Int(0);
            // This row opens a new block, so the gathered one is complete. The row itself is not
            // counted yet and stays if the loop ends here.
            if (TextBlock::Of(id) != block && !text.Empty()) {
                rc = Unindex(block, text);
                if (rc != SQLITE_OK) break;
                deleted += inBlock;
                inBlock = 0;
                goneBelow = TextBlock::FirstLine(block + 1);
                // If blocks held 300 lines each, a request for 1000 would end after the fourth,
                // with 1200 deleted.
                if (deleted >= lines) break;
            }
            block = TextBlock::Of(id);
            text.Add(oldest.Bytes(1), oldest.Bytes(2));
            ++inBlock;
        }
        oldest.Reset();
        // Only running out of rows leaves a last block to unindex; after a break it is either
        // beyond the number asked for or the step has failed.
        if (rc == SQLITE_DONE && !text.Empty()) {
            rc = Unindex(block, text);
            deleted += inBlock;
            goneBelow = TextBlock::FirstLine(block + 1);
        }
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK && deleted > 0) {
        // goneBelow follows the last block unindexed, so exactly the lines the index has forgotten
        // are deleted.
        remove.Bind(1, goneBelow);
        rc = remove.Run();
    }
    if (rc == SQLITE_OK && deleted > 0) {
        subtractCount.Bind(1, deleted);
        rc = subtractCount.Run();
    }
    if (rc == SQLITE_OK) rc = database.Execute("COMMIT");
    if (rc != SQLITE_OK) {
        database.RollBack();
        // The rollback brought the lines back, so the caller must not count them.
        deleted = 0;
    }
    return rc;
}

int Retention::Unindex(int64_t block, TextBlock& text) {
    unindex.Bind(1, block);
    // FTS5's delete command needs the very text that was indexed, so it is gathered through
    // TextBlock just as LineInserter does.
    unindex.BindText(2, text.Text());
    const int rc = unindex.Run();
    text.Clear();
    return rc;
}

void Retention::SizeStep(std::chrono::microseconds took) {
    // Aim at the target from what this step took, changing by at most a factor of two.
    const double target = std::chrono::duration<double, std::micro>(kStepTarget).count();
    const double ratio = target / std::max(1.0, static_cast<double>(took.count()));
    // A step that took four times the target has a ratio of 0.25, held at 0.5: 1000 lines become
    // 500.
    const double scaled = static_cast<double>(stepLines) * std::clamp(ratio, 0.5, 2.0);
    // The lower bound also keeps repeated halving from reaching zero, which no doubling would lead
    // out of.
    stepLines = std::clamp(static_cast<int64_t>(scaled), kFewestStepLines, kMostStepLines);
}
