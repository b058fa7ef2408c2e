#pragma once

#include <cstdint>

#include "history/SqliteStatement.h"

class SqliteDatabase;

// Finds where receive times lie among the lines' ids by bisection. Ids count up in the order
// lines came and receive times follow them, except that a line may be up to the database's
// lag (the most the clock was ever set back) older than one before it; the bounds found
// take that into account, so that they never leave a line of the times asked for out.
class ReceiveTimes {
  public:
    // SQLite's result code in `rc`.
    ReceiveTimes(SqliteDatabase& database, int& rc);

    // An id such that every line before it was received before `ms`.
    int64_t NoneBefore(int64_t ms);
    // An id such that every line from it on was received at `ms` or later.
    int64_t AllFrom(int64_t ms);

  private:
    // The first id where, were times in order, they reach `ms`.
    int64_t Bisect(int64_t ms);

    // The lag as the database has it now.
    int64_t LagMs();

    SqliteStatement firstFrom;
    SqliteStatement bounds;
    SqliteStatement lag;
};
