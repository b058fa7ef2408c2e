/*
 * Runs one search, newest line first. The constructor turns times and router into an id range and
 * a row id; the first Next, or Count, prepares the SQL. With a trigram query two statements work
 * nested: `blocks` steps through the index's matches and `statement` is bound anew to the ids of
 * each. Without one, `statement` covers the whole range itself. Rows pass through Checked before
 * they are copied out, unless SQLite can do the whole count.
 */
#include "history/LineSearch.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "history/IndexedText.h"
#include "history/ReceiveTimes.h"
#include "history/SearchPieces.h"
#include "history/SqliteDatabase.h"
#include "history/TextBlock.h"

namespace {

// How many lines are looked at between two looks at a stop request.
constexpr int kLinesBetweenStopChecks = 1024;

// The statement's parameters, numbered so that a criterion not given leaves a gap.
enum Parameter : int {
    // These match ?1 to ?9 in the SQL. Both statements use the first-id and next-id numbers, but
    // in the block query they carry block numbers, the second of them inclusive.
    kTrigrams = 1,
    kFirstId,
    kNextId,
    kRouter,
    kCategory,
    kFacility,
    kSeverity,
    kFromMs,
    kToMs,
};

// ReadLine, and the check in Next, read these columns by position, so their order must change
// together with those numbers.
constexpr const char* kColumns =
    "l.id, l.receivedMs, r.address, l.sender, l.senderPort, l.relayed, l.facility, l.severity, "
    "l.category, l.time, l.host, l.text";

}  // namespace

// The criteria are kept by reference and read again when the SQL is built and bound, so they must
// outlive the search.
LineSearch::LineSearch(SqliteDatabase& database, const HistoryCriteria& criteria,
                       std::optional<int64_t> belowId)
    : database(database), criteria(criteria) {
    firstId = std::numeric_limits<int64_t>::min();
    nextId = std::numeric_limits<int64_t>::max();
    int rc = SQLITE_OK;
    if (HasFrom() || HasTo()) {
        ReceiveTimes times(database, rc);
        // These bounds are widened by the lag and may let in lines outside the times asked for;
        // the receivedMs conditions in Sql drop those.
        if (HasFrom()) firstId = times.NoneBefore(criteria.fromMs);
        if (HasTo()) nextId = times.AllFrom(criteria.toMs);
        if (rc != SQLITE_OK) {
            failure = database.Reason();
            noLines = true;
        }
    }
    if (belowId) nextId = std::min(nextId, *belowId);
    if (criteria.router) {
        SqliteStatement find;
        if (find.Prepare(database, "SELECT id FROM routers WHERE address = ?") == SQLITE_OK) {
            find.BindText(1, *criteria.router);
            if (find.Step() == SQLITE_ROW) routerId = find.Int(0);
        }
        noLines = !routerId;
    }
    const std::vector<std::string> typed = SearchPieces(criteria.text);
    for (const std::string& piece : typed) pieces.emplace_back(piece);
    trigramQuery = TrigramQuery(typed);
    if (criteria.regex) regex = criteria.regex->Clone();
}

std::string LineSearch::Sql(bool countOnly) const {
    const bool indexed = !trigramQuery.empty();
    std::string sql = "SELECT ";
    sql += countOnly ? "count(*)" : kColumns;
    sql += " FROM lines l";
    // By router over the whole table, its index goes through the router's lines alone; in
    // the few lines of a block the ids are the quicker way.
    if (routerId && !indexed) sql += " INDEXED BY lines_by_router";
    // SQLite keeps the table order of a CROSS JOIN: lines are walked outside and each looks up its
    // router. A count needs no address and so no join.
    if (!countOnly) sql += " CROSS JOIN routers r ON r.id = l.router";
    sql += " WHERE l.id >= ?2 AND l.id < ?3";
    if (routerId) sql += " AND l.router = ?4";
    if (criteria.category) sql += " AND l.category = ?5";
    if (criteria.facility) sql += " AND l.facility = ?6";
    if (criteria.severityAtMost < 7) sql += " AND l.severity <= ?7";
    if (HasFrom()) sql += " AND l.receivedMs >= ?8";
    if (HasTo()) sql += " AND l.receivedMs < ?9";
    if (!countOnly) sql += " ORDER BY l.id DESC";
    return sql;
}

bool LineSearch::Prepare(bool countOnly) {
    prepared = true;
    // An empty range is no failure: the search ends with Failure() left as it is.
    if (noLines || firstId >= nextId) return false;
    if (statement.Prepare(database, Sql(countOnly)) != SQLITE_OK ||
        (!trigramQuery.empty() &&
         blocks.Prepare(database,
                        "SELECT rowid FROM lines_text WHERE lines_text MATCH ?1 AND "
                        "rowid >= ?2 AND rowid <= ?3 ORDER BY rowid DESC") != SQLITE_OK)) {
        failure = database.Reason();
        return false;
    }
    // The tests below must mirror those in Sql. A parameter left unbound is null, and a comparison
    // with null lets no row through.
    statement.Bind(kFirstId, firstId);
    statement.Bind(kNextId, nextId);
    if (routerId) statement.Bind(kRouter, *routerId);
    if (criteria.category) statement.Bind(kCategory, *criteria.category);
    if (criteria.facility) statement.Bind(kFacility, *criteria.facility);
    if (criteria.severityAtMost < 7) statement.Bind(kSeverity, criteria.severityAtMost);
    if (HasFrom()) statement.Bind(kFromMs, criteria.fromMs);
    if (HasTo()) statement.Bind(kToMs, criteria.toMs);
    if (blocks.IsPrepared()) {
        blocks.BindText(kTrigrams, trigramQuery);
        blocks.Bind(kFirstId, TextBlock::Of(firstId));
        // The block query includes its upper end, so it gets the block of the last id wanted. The
        // range is not empty here, so the subtraction cannot overflow.
        blocks.Bind(kNextId, TextBlock::Of(nextId - 1));
        inBlock = false;
    }
    return true;
}

int LineSearch::StepLine() {
    // Without a block query the lines statement is the whole search. With one, its end only means
    // that this block is used up; the search ends when `blocks` does. Both run in descending
    // order, so the lines come newest first across blocks too.
    if (!blocks.IsPrepared()) return statement.Step();
    for (;;) {
        if (inBlock) {
            const int rc = statement.Step();
            if (rc != SQLITE_DONE) return rc;
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            statement.Reset();
        }
        // The lines of the next block found, within the ids asked for.
        const int rc = blocks.Step();
        if (rc != SQLITE_ROW) return rc;
        const int64_t block = blocks.Int(0);
        // The first and last blocks may reach beyond the ids asked for, so each block's range is
        // cut to them.
        statement.Bind(kFirstId, std::max(firstId, TextBlock::FirstLine(block)));
        statement.Bind(kNextId, std::min(nextId, TextBlock::FirstLine(block + 1)));
        inBlock = true;
    }
}

bool LineSearch::Next(HistoryLine& line, std::stop_token stop) {
    if (!prepared && !Prepare(false)) return false;
    if (!statement.IsPrepared()) return false;
    for (int looked = 1;; ++looked) {
        // Counts lines looked at, not lines found, so a filter that matches nothing still gets to
        // this check.
        if (looked % kLinesBetweenStopChecks == 0 && stop.stop_requested()) return false;
        const int rc = StepLine();
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) failure = database.Reason();
            return false;
        }
        if (Checked(statement.Bytes(10), statement.Bytes(11))) {
            ReadLine(line);
            return true;
        }
    }
}

uint64_t LineSearch::Count(std::stop_token stop) {
    // Without pieces there is no trigram query either, so the single count statement covers the
    // whole range and one step gives the result. Otherwise lines are counted through Next, and a
    // stop or failure leaves the count reached so far.
    const bool checkEach = !pieces.empty() || regex != nullptr;
    if (checkEach) {
        uint64_t count = 0;
        HistoryLine line;
        while (Next(line, stop)) ++count;
        return count;
    }
    if (!Prepare(true)) return 0;
    if (statement.Step() != SQLITE_ROW) {
        failure = database.Reason();
        return 0;
    }
    return static_cast<uint64_t>(statement.Int(0));
}

bool LineSearch::Checked(std::string_view host, std::string_view text) const {
    // A block match only says that the trigrams occur somewhere in the block, perhaps in different
    // lines. Here each piece must be in this line's host or text; one piece may be in the host and
    // another in the text.
    for (const SubstringMatcher& piece : pieces) {
        if (!piece.Matches(host) && !piece.Matches(text)) return false;
    }
    return regex == nullptr || regex->Matches(host) || regex->Matches(text);
}

bool LineSearch::HasFrom() const {
    // The extreme values of int64_t stand for a bound not given.
    return criteria.fromMs != std::numeric_limits<int64_t>::min();
}

bool LineSearch::HasTo() const {
    return criteria.toMs != std::numeric_limits<int64_t>::max();
}

void LineSearch::ReadLine(HistoryLine& line) const {
    line.id = statement.Int(0);
    line.receivedMs = statement.Int(1);
    line.router = statement.Bytes(2);
    // Null means the sender was the router itself, so line.router has to be filled first.
    line.sender = statement.IsNull(3) ? line.router : std::string(statement.Bytes(3));
    line.senderPort = static_cast<int32_t>(statement.Int(4));
    line.relayed = statement.Int(5) != 0;
    line.facility = static_cast<int32_t>(statement.Int(6));
    line.severity = static_cast<int32_t>(statement.Int(7));
    line.category = static_cast<int32_t>(statement.Int(8));
    line.time = statement.Bytes(9);
    line.host = statement.Bytes(10);
    line.text = statement.Bytes(11);
}
