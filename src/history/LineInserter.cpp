/*
 * Stores lines, their routers and their text index entries, one transaction for each Write. A line
 * takes the next id and joins the text gathered in `block`, which goes to the index when its ids
 * are used up or the batches end. The position, the times and the router cache mirror the
 * database, so a failed Write rolls back and then sets them up anew.
 */
#include "history/LineInserter.h"

#include <sqlite3.h>

#include <algorithm>

#include "history/SqliteDatabase.h"

LineInserter::LineInserter(SqliteDatabase& database, int& rc) : database(database) {
    for (auto [statement, sql] : {
             std::pair{&insertLine,
                       "INSERT INTO lines(id, receivedMs, router, sender, senderPort, relayed, "
                       "facility, severity, category, time, host, text) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"},
             std::pair{&insertText, "INSERT INTO lines_text(rowid, text) VALUES(?,?)"},
             std::pair{&insertRouter, "INSERT OR IGNORE INTO routers(address) VALUES(?)"},
             std::pair{&findRouter, "SELECT id FROM routers WHERE address = ?"},
             std::pair{&updateCounts,
                       "UPDATE counts SET value = CASE name WHEN 'lines' THEN value + ?1 "
                       "WHEN 'newestMs' THEN ?2 ELSE ?3 END"},
         }) {
        rc = statement->Prepare(database, sql);
        if (rc != SQLITE_OK) return;
    }
    rc = ReadPosition();
}

int LineInserter::ReadPosition() {
    int rc = SQLITE_OK;
    // Each batch starts a block of its own: a block is indexed once, whole.
    const int64_t newest = database.Number("SELECT max(id) FROM lines", -1, &rc);
    // With the newest line in block 4, the next id is the first of block 5, even if block 4 has
    // ids left. An empty table gives -1 and so starts at block 1.
    nextId = TextBlock::FirstLine(newest < 0 ? 1 : TextBlock::Of(newest) + 1);
    if (rc == SQLITE_OK) {
        newestMs = database.Number("SELECT value FROM counts WHERE name = 'newestMs'", 0, &rc);
    }
    if (rc == SQLITE_OK) {
        lagMs = database.Number("SELECT value FROM counts WHERE name = 'lagMs'", 0, &rc);
    }
    return rc;
}

int LineInserter::Write(const std::vector<HistoryBatch>& batches, size_t lines) {
    int rc = database.Execute("BEGIN");
    if (rc == SQLITE_OK) rc = WriteInTransaction(batches);
    if (rc == SQLITE_OK) {
        // The first value is added to the stored count; the other two replace what is stored.
        updateCounts.Bind(1, static_cast<int64_t>(lines));
        updateCounts.Bind(2, newestMs);
        updateCounts.Bind(3, lagMs);
        rc = updateCounts.Run();
    }
    if (rc == SQLITE_OK) rc = database.Execute("COMMIT");
    if (rc != SQLITE_OK) {
        // Fetched before the rollback, which is a database call of its own and could change the
        // reason.
        failureReason = database.Reason();
        database.RollBack();
        // What the batch made went with it: routers, ids, times.
        routerIds.clear();
        block.Clear();
        ReadPosition();
    }
    return rc;
}

int LineInserter::WriteInTransaction(const std::vector<HistoryBatch>& batches) {
    for (const HistoryBatch& batch : batches) {
        for (size_t i = 0; i < batch.Lines(); ++i) {
            const int rc = WriteLine(batch.Line(i));
            if (rc != SQLITE_OK) return rc;
        }
    }
    // Empty when the last line filled its block, which WriteLine has then indexed, or when there
    // were no lines.
    if (block.Empty()) return SQLITE_OK;
    // nextId - 1 is the last line written. The rest of its block's ids stay unused, so that no
    // later line joins a block already indexed.
    const int64_t last = TextBlock::Of(nextId - 1);
    nextId = TextBlock::FirstLine(last + 1);
    return IndexBlock(last);
}

int LineInserter::WriteLine(const HistoryLineView& line) {
    int rc = Insert(line);
    if (rc != SQLITE_OK) return rc;
    block.Add(line.host, line.text);
    // The next id falls into another block, so this line completes the current one. This has to
    // come before nextId moves on, as the block's number is taken from it.
    if (TextBlock::Of(nextId + 1) != TextBlock::Of(nextId)) {
        rc = IndexBlock(TextBlock::Of(nextId));
        if (rc != SQLITE_OK) return rc;
    }
    // With newestMs at 1000, a line received at 400 makes the lag at least 600 and leaves newestMs
    // alone. ReceiveTimes widens its bounds by this lag.
    if (line.receivedMs < newestMs) {
        lagMs = std::max(lagMs, newestMs - line.receivedMs);
    } else {
        newestMs = line.receivedMs;
    }
    ++nextId;
    return SQLITE_OK;
}

int LineInserter::IndexBlock(int64_t number) {
    insertText.Bind(1, number);
    insertText.BindText(2, block.Text());
    const int rc = insertText.Run();
    block.Clear();
    return rc;
}

int LineInserter::Insert(const HistoryLineView& line) {
    int rc = SQLITE_OK;
    const int64_t router = RouterId(line.router, rc);
    if (rc != SQLITE_OK) return rc;
    insertLine.Bind(1, nextId);
    insertLine.Bind(2, line.receivedMs);
    insertLine.Bind(3, router);
    // A null sender stands for the router's own address; LineSearch::ReadLine puts it back.
    if (line.sender == line.router) {
        insertLine.BindNull(4);
    } else {
        insertLine.BindText(4, line.sender);
    }
    insertLine.Bind(5, line.senderPort);
    insertLine.Bind(6, line.relayed ? 1 : 0);
    insertLine.Bind(7, line.facility);
    insertLine.Bind(8, line.severity);
    insertLine.Bind(9, line.category);
    insertLine.BindText(10, line.time);
    insertLine.BindText(11, line.host);
    insertLine.BindText(12, line.text);
    return insertLine.Run();
}

int64_t LineInserter::RouterId(std::string_view address, int& rc) {
    const auto known = routerIds.find(address);
    if (known != routerIds.end()) return known->second;
    // The insert does nothing for an address already stored, so the select finds the id of old and
    // new routers alike.
    insertRouter.BindText(1, address);
    rc = insertRouter.Run();
    if (rc != SQLITE_OK) return 0;
    findRouter.BindText(1, address);
    rc = findRouter.Step();
    const int64_t id = rc == SQLITE_ROW ? findRouter.Int(0) : 0;
    findRouter.Reset();
    if (rc != SQLITE_ROW) return 0;
    // SQLITE_ROW was the success here, but Insert takes anything other than SQLITE_OK for a
    // failure.
    rc = SQLITE_OK;
    routerIds.emplace(address, id);
    return id;
}
