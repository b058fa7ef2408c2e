#pragma once

#include <cstdint>

class SqliteDatabase;

// The layout of the history database.
//
// Lines are kept in the order they came, their ids counting up. Receive times follow that
// order except where the clock was set back; the writer keeps the most it has ever been set
// back ("lag"), so that a time can be found among the ids by bisection (ReceiveTimes) and
// the table's own b-tree serves as the index by time. The index by router ends in the id,
// and the text index gives ids newest first: every search walks its lines in the order it
// shows them, and no index of receive times is kept.
namespace HistorySchema {

// PRAGMA user_version of the layout made here; a file with another is set aside.
constexpr int64_t kLayoutVersion = 1;

enum class Kind {
    Empty,       // no tables yet
    Ours,        // this layout
    Newer,       // a later layout of ours
    Foreign,     // another database, or an earlier layout
    Unreadable,  // not a database, or damaged
    Failed,      // could not be looked at (busy, input/output error): nothing to be told
};
// What the file holds, by its layout and a look at each of its tables.
Kind Examine(SqliteDatabase& database, int* rc);

// Makes the tables of an empty database; SQLite's result code.
int Create(SqliteDatabase& database);

}  // namespace HistorySchema
