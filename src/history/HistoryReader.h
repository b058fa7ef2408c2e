#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "history/HistoryCriteria.h"
#include "history/HistoryLine.h"

class SqliteDatabase;

// Reads the history database on a connection of its own, beside the writer. Any thread may
// use it, one at a time; a search may take long, so the window runs it off its thread.
class HistoryReader {
  public:
    // Where a page ends: the (receivedMs, id) of its last, oldest line. Lines are in the
    // order they came, which the id tells alone: receive times follow it except where the
    // clock was set back.
    using Key = std::pair<int64_t, int64_t>;

    HistoryReader();
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    // False, with Error() saying why, when the file is missing or no history database.
    bool Open(const std::string& databasePath);
    const std::string& Error() const { return error; }

    // At most `limit` lines that meet the criteria, newest first, all older than `before`
    // (none: from the newest). A stop request ends it early with what was found.
    std::vector<HistoryLine> Page(const HistoryCriteria& criteria, std::optional<Key> before,
                                  size_t limit, std::stop_token stop = {});
    // How many lines meet the criteria; what was counted so far once a stop is requested.
    uint64_t Count(const HistoryCriteria& criteria, std::stop_token stop = {});
    // The router's lines from `spanMs` before `ms` to `spanMs` after it, newest first.
    std::vector<HistoryLine> Around(const std::string& router, int64_t ms, int64_t spanMs = 60'000);
    // The routers that have lines, in address order.
    std::vector<std::string> Routers();

  private:
    std::unique_ptr<SqliteDatabase> database;
    std::string error;
};
