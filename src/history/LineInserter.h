#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/HistoryLine.h"
#include "history/LineIds.h"
#include "history/SqliteStatement.h"

class SqliteDatabase;

// Writes batches of lines into the history database, each batch one transaction.
class LineInserter {
  public:
    // Prepares its statements on the open database; SQLite's result code in `rc`.
    LineInserter(SqliteDatabase& database, int& rc);

    // Writes every line, or none of them; SQLite's result code. `skipped` counts lines that
    // had no id left in their millisecond.
    int Write(const std::vector<HistoryLine>& lines, uint64_t& skipped);
    // SQLite's words for the last failed Write.
    const std::string& FailureReason() const { return failureReason; }

  private:
    int WriteInTransaction(const std::vector<HistoryLine>& lines, uint64_t& written);
    int Insert(const HistoryLine& line, int64_t id);
    // The router's row id, made when new; 0 on failure (`rc` says why).
    int64_t RouterId(const std::string& address, int& rc);

    SqliteDatabase& database;
    SqliteStatement insertLine;
    SqliteStatement insertText;
    SqliteStatement insertRouter;
    SqliteStatement findRouter;
    SqliteStatement newestIn;
    SqliteStatement addCount;
    LineIds ids;
    std::unordered_map<std::string, int64_t> routerIds;
    std::string failureReason;
};
