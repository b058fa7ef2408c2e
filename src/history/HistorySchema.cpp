#include "history/HistorySchema.h"

#include <sqlite3.h>

#include <string>

#include "history/SqliteDatabase.h"

namespace HistorySchema {

namespace {

// The lines table holds the texts as received (code page 1252, control bytes and all);
// the router's address once in `routers`; the sender only when it is not the router.
// The text index holds blocks of lines (TextBlock), without a copy of the texts
// (contentless) and without positions (detail=none): a piece is found by its trigrams and
// then checked in the lines of the blocks found. Its pending terms may take 16 MB before
// they are written: fewer, larger segments to merge. Its merges go step by step with what
// is written, eight segments at a time (automerge); the one merge that would take all
// segments of a level at once comes only at 64 of them, which a removal step of the oldest
// lines hardly ever meets.
constexpr const char* kCreate = R"sql(
BEGIN;
CREATE TABLE routers(id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE);
CREATE TABLE lines(
    id INTEGER PRIMARY KEY,
    receivedMs INTEGER NOT NULL,
    router INTEGER NOT NULL,
    sender TEXT,
    senderPort INTEGER NOT NULL,
    relayed INTEGER NOT NULL,
    facility INTEGER NOT NULL,
    severity INTEGER NOT NULL,
    category INTEGER NOT NULL,
    time TEXT NOT NULL,
    host TEXT NOT NULL,
    text TEXT NOT NULL);
CREATE INDEX lines_by_router ON lines(router);
CREATE VIRTUAL TABLE lines_text USING fts5(text, content='', detail=none,
                                           tokenize='block_trigrams');
INSERT INTO lines_text(lines_text, rank) VALUES('hashsize', 16777216);
INSERT INTO lines_text(lines_text, rank) VALUES('crisismerge', 64);
INSERT INTO lines_text(lines_text, rank) VALUES('automerge', 8);
CREATE TABLE counts(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO counts VALUES('lines', 0), ('newestMs', -9223372036854775808), ('lagMs', 0);
CREATE VIEW received_lines AS
    SELECT lines.id AS id, receivedMs, routers.address AS router,
           coalesce(lines.sender, routers.address) AS sender, senderPort, relayed, facility,
           severity, category, time, host, text
    FROM lines JOIN routers ON routers.id = lines.router;
PRAGMA user_version = 1;
COMMIT;
)sql";

bool HasTables(SqliteDatabase& database, int* rc) {
    return database.Number("SELECT count(*) FROM sqlite_schema", 0, rc) > 0;
}

// Reads a little of each table, so that a file damaged in its tables' roots is found now
// rather than by the first write.
bool TablesReadable(SqliteDatabase& database, int* rc) {
    for (const char* probe : {
             "SELECT max(id) FROM lines",
             "SELECT count(*) FROM routers",
             "SELECT value FROM counts WHERE name = 'lines'",
             "SELECT router FROM lines ORDER BY router DESC LIMIT 1",
             "SELECT rowid FROM lines_text WHERE lines_text MATCH 'abc' LIMIT 1",
         }) {
        database.Number(probe, 0, rc);
        if (*rc != SQLITE_OK) return false;
    }
    return true;
}

bool IsUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

}  // namespace

Kind Examine(SqliteDatabase& database, int* rc) {
    const int64_t version = database.Number("PRAGMA user_version", 0, rc);
    if (*rc == SQLITE_OK) {
        const bool hasTables = HasTables(database, rc);
        if (*rc == SQLITE_OK) {
            if (version > kLayoutVersion) return Kind::Newer;
            if (version < kLayoutVersion) return hasTables ? Kind::Foreign : Kind::Empty;
            if (TablesReadable(database, rc)) return Kind::Ours;
        }
    }
    return IsUnreadable(*rc) ? Kind::Unreadable : Kind::Failed;
}

int Create(SqliteDatabase& database) {
    const int rc = database.Execute(kCreate);
    if (rc != SQLITE_OK) database.RollBack();
    return rc;
}

}  // namespace HistorySchema
