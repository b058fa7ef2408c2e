/*
 * Answers the window's questions about stored lines over a read-only connection. Open must succeed
 * first: it registers the tokenizer, compares the layout version and closes the connection again
 * on trouble. Page and Count each run a LineSearch and take over its failure text as the reader's
 * error, while Around is a Page with a router, a time span and no limit.
 */
#include "history/HistoryReader.h"

#include <arpa/inet.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "history/BlockTrigrams.h"
#include "history/HistorySchema.h"
#include "history/LineSearch.h"
#include "history/SqliteDatabase.h"
#include "history/SqliteStatement.h"

namespace {

// A reader's page cache, whatever the database's size.
constexpr const char* kSettings = "PRAGMA cache_size = -8192; PRAGMA query_only = 1;";

// Dotted addresses in the order of their numbers; anything else after them, as text.
bool AddressBefore(const std::string& a, const std::string& b) {
    in_addr first{}, second{};
    const bool firstIsAddress = inet_pton(AF_INET, a.c_str(), &first) == 1;
    const bool secondIsAddress = inet_pton(AF_INET, b.c_str(), &second) == 1;
    if (firstIsAddress != secondIsAddress) return firstIsAddress;
    if (!firstIsAddress) return a < b;
    return ntohl(first.s_addr) < ntohl(second.s_addr);
}

}  // namespace

HistoryReader::HistoryReader() : database(std::make_unique<SqliteDatabase>()) {}

// Defined here because the header only declares SqliteDatabase, and unique_ptr needs the whole
// type to delete it.
HistoryReader::~HistoryReader() = default;

bool HistoryReader::Open(const std::string& databasePath) {
    error.clear();
    int rc = database->Open(databasePath, SQLITE_OPEN_READONLY);
    if (rc == SQLITE_OK) rc = RegisterBlockTrigrams(*database);
    int64_t version = 0;
    if (rc == SQLITE_OK) version = database->Number("PRAGMA user_version", 0, &rc);
    if (rc == SQLITE_OK) rc = database->Execute(kSettings);
    if (rc != SQLITE_OK) {
        error = databasePath + ": " + database->Reason();
    } else if (version != HistorySchema::kLayoutVersion) {
        error = databasePath + ": not a history database of this version";
    }
    if (error.empty()) return true;
    // Closed only after the reason was copied out of the connection.
    database->Close();
    return false;
}

std::vector<HistoryLine> HistoryReader::Page(const HistoryCriteria& criteria,
                                             std::optional<Key> before, size_t limit,
                                             std::stop_token stop) {
    std::vector<HistoryLine> lines;
    if (!database->IsOpen()) return lines;
    // Only the id of the key bounds the search; the receive time in it is not used.
    LineSearch search(*database, criteria,
                      before ? std::optional<int64_t>(before->second) : std::nullopt);
    HistoryLine line;
    while (lines.size() < limit && search.Next(line, stop)) lines.push_back(line);
    error = search.Failure();
    return lines;
}

uint64_t HistoryReader::Count(const HistoryCriteria& criteria, std::stop_token stop) {
    if (!database->IsOpen()) return 0;
    LineSearch search(*database, criteria, std::nullopt);
    const uint64_t count = search.Count(stop);
    error = search.Failure();
    return count;
}

std::vector<HistoryLine> HistoryReader::Around(const std::string& router, int64_t ms,
                                               int64_t spanMs) {
    HistoryCriteria criteria;
    criteria.router = router;
    criteria.fromMs = ms - spanMs;
    // One past the last millisecond wanted: for ms 100000 and a span of 60000 the criteria run
    // from 40000 to 160001.
    criteria.toMs = ms + spanMs + 1;
    return Page(criteria, std::nullopt, std::numeric_limits<size_t>::max());
}

std::vector<std::string> HistoryReader::Routers() {
    std::vector<std::string> routers;
    SqliteStatement statement;
    // An address can stay in the routers table after its last line was removed, so each is tested
    // for a line; EXISTS stops at the first one found.
    if (!database->IsOpen() ||
        statement.Prepare(*database,
                          "SELECT address FROM routers r WHERE EXISTS "
                          "(SELECT 1 FROM lines WHERE router = r.id)") != SQLITE_OK) {
        return routers;
    }
    while (statement.Step() == SQLITE_ROW) routers.emplace_back(statement.Bytes(0));
    std::sort(routers.begin(), routers.end(), AddressBefore);
    return routers;
}
