#include "history/LineInserter.h"

#include <sqlite3.h>

#include "history/IndexedText.h"
#include "history/SqliteDatabase.h"

LineInserter::LineInserter(SqliteDatabase& database, int& rc)
    : database(database), ids([this](int64_t first, int64_t next) -> std::optional<int64_t> {
          newestIn.Bind(1, first);
          newestIn.Bind(2, next);
          std::optional<int64_t> newest;
          if (newestIn.Step() == SQLITE_ROW && !newestIn.IsNull(0)) newest = newestIn.Int(0);
          newestIn.Reset();
          return newest;
      }) {
    for (auto [statement, sql] : {
             std::pair{&insertLine,
                       "INSERT INTO lines(id, router, sender, senderPort, relayed, facility, "
                       "severity, category, time, host, text) VALUES(?,?,?,?,?,?,?,?,?,?,?)"},
             std::pair{&insertText, "INSERT INTO lines_text(rowid, host, text) VALUES(?,?,?)"},
             std::pair{&insertRouter, "INSERT OR IGNORE INTO routers(address) VALUES(?)"},
             std::pair{&findRouter, "SELECT id FROM routers WHERE address = ?"},
             std::pair{&newestIn, "SELECT max(id) FROM lines WHERE id >= ? AND id < ?"},
             std::pair{&addCount, "UPDATE counts SET value = value + ? WHERE name = 'lines'"},
         }) {
        rc = statement->Prepare(database, sql);
        if (rc != SQLITE_OK) return;
    }
    const int64_t newest = database.Number("SELECT max(id) FROM lines", -1, &rc);
    ids.ContinueAfter(newest >= 0 ? std::optional<int64_t>(newest) : std::nullopt);
}

int LineInserter::Write(const std::vector<HistoryLine>& lines, uint64_t& skipped) {
    uint64_t written = 0;
    int rc = database.Execute("BEGIN");
    if (rc == SQLITE_OK) rc = WriteInTransaction(lines, written);
    if (rc == SQLITE_OK) {
        addCount.Bind(1, static_cast<int64_t>(written));
        rc = addCount.Run();
    }
    if (rc == SQLITE_OK) rc = database.Execute("COMMIT");
    if (rc != SQLITE_OK) {
        failureReason = database.Reason();
        database.RollBack();
        // Routers made in the batch went with it.
        routerIds.clear();
        return rc;
    }
    skipped = lines.size() - written;
    return SQLITE_OK;
}

int LineInserter::WriteInTransaction(const std::vector<HistoryLine>& lines, uint64_t& written) {
    for (const HistoryLine& line : lines) {
        const std::optional<int64_t> id = ids.Next(line.receivedMs);
        if (!id) continue;
        const int rc = Insert(line, *id);
        if (rc != SQLITE_OK) return rc;
        ++written;
    }
    return SQLITE_OK;
}

int LineInserter::Insert(const HistoryLine& line, int64_t id) {
    int rc = SQLITE_OK;
    const int64_t router = RouterId(line.router, rc);
    if (rc != SQLITE_OK) return rc;
    insertLine.Bind(1, id);
    insertLine.Bind(2, router);
    if (line.sender == line.router) {
        insertLine.BindNull(3);
    } else {
        insertLine.BindText(3, line.sender);
    }
    insertLine.Bind(4, line.senderPort);
    insertLine.Bind(5, line.relayed ? 1 : 0);
    insertLine.Bind(6, line.facility);
    insertLine.Bind(7, line.severity);
    insertLine.Bind(8, line.category);
    insertLine.BindText(9, line.time);
    insertLine.BindText(10, line.host);
    insertLine.BindText(11, line.text);
    rc = insertLine.Run();
    if (rc != SQLITE_OK) return rc;

    const std::string host = IndexedText(line.host);
    const std::string text = IndexedText(line.text);
    insertText.Bind(1, id);
    insertText.BindText(2, host);
    insertText.BindText(3, text);
    return insertText.Run();
}

int64_t LineInserter::RouterId(const std::string& address, int& rc) {
    const auto known = routerIds.find(address);
    if (known != routerIds.end()) return known->second;
    insertRouter.BindText(1, address);
    rc = insertRouter.Run();
    if (rc != SQLITE_OK) return 0;
    findRouter.BindText(1, address);
    rc = findRouter.Step();
    const int64_t id = rc == SQLITE_ROW ? findRouter.Int(0) : 0;
    findRouter.Reset();
    if (rc != SQLITE_ROW) return 0;
    rc = SQLITE_OK;
    routerIds.emplace(address, id);
    return id;
}
