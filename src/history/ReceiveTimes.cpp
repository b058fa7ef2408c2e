#include "history/ReceiveTimes.h"

#include <sqlite3.h>

#include <limits>

#include "history/SqliteDatabase.h"

namespace {

constexpr int64_t kFewest = std::numeric_limits<int64_t>::min();
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();

// ms + by, kept within the values an int64_t holds.
int64_t Plus(int64_t ms, int64_t by) {
    if (by > 0 && ms > kMost - by) return kMost;
    if (by < 0 && ms < kFewest - by) return kFewest;
    return ms + by;
}

}  // namespace

ReceiveTimes::ReceiveTimes(SqliteDatabase& database, int& rc) {
    rc = firstFrom.Prepare(database,
                           "SELECT id, receivedMs FROM lines WHERE id >= ? ORDER BY id LIMIT 1");
    if (rc == SQLITE_OK)
        rc = bounds.Prepare(database,
                            "SELECT (SELECT min(id) FROM lines), (SELECT max(id) FROM lines)");
    if (rc == SQLITE_OK) {
        rc = lag.Prepare(database, "SELECT value FROM counts WHERE name = 'lagMs'");
    }
}

int64_t ReceiveTimes::LagMs() {
    const int64_t ms = lag.Step() == SQLITE_ROW ? lag.Int(0) : 0;
    lag.Reset();
    return ms;
}

int64_t ReceiveTimes::NoneBefore(int64_t ms) {
    return Bisect(Plus(ms, -LagMs()));
}

int64_t ReceiveTimes::AllFrom(int64_t ms) {
    return Bisect(Plus(ms, LagMs()));
}

int64_t ReceiveTimes::Bisect(int64_t ms) {
    // The answer lies between `before` (a line received before ms, or before the first line)
    // and `from` (one received at ms or later, or after the last line). A line older than
    // `before` came at most the lag after it, so before ms + lag; a line from `from` on at
    // most the lag before it, so at ms - lag or later: what NoneBefore and AllFrom rely on.
    int64_t before = 0;
    int64_t from = 0;
    if (bounds.Step() == SQLITE_ROW && !bounds.IsNull(0)) {
        before = bounds.Int(0) - 1;
        from = bounds.Int(1) + 1;
    }
    bounds.Reset();
    while (from - before > 1) {
        const int64_t middle = before + (from - before) / 2;
        firstFrom.Bind(1, middle);
        int64_t id = from;
        int64_t receivedMs = 0;
        if (firstFrom.Step() == SQLITE_ROW) {
            id = firstFrom.Int(0);
            receivedMs = firstFrom.Int(1);
        }
        firstFrom.Reset();
        if (id >= from) {
            from = middle;  // no line between middle and from
        } else if (receivedMs >= ms) {
            from = id;
        } else {
            before = id;
        }
    }
    return from;
}
