#pragma once

#include <cstdint>

class SqliteDatabase;

// The layout of the history database.
//
// A line's id is its receive time in milliseconds times 65536 plus its place among the lines
// of that millisecond: ids order lines by time and then by arrival, the table's own b-tree is
// the index by time, the index by router ends in the id and the text index returns lines
// newest first, so that every search walks its lines in the order it shows them.
namespace HistorySchema {

// PRAGMA user_version of the layout made here; a file with another is set aside.
constexpr int64_t kLayoutVersion = 1;
constexpr int kSequenceBits = 16;
// Receive times outside 0 .. 2^47 ms (the year 6429) are kept as the nearest bound.
constexpr int64_t kLatestMs = (int64_t{1} << 47) - 1;

// The smallest id of a line received at `ms` (kept within the times an id can hold), and the
// receive time an id stands for.
int64_t FirstIdAt(int64_t ms);
int64_t ReceivedMs(int64_t id);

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
