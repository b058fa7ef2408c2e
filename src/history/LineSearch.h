#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/find/SubstringMatcher.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryLine.h"
#include "history/SqliteStatement.h"

class SqliteDatabase;

// One search through the stored lines, newest first (in the order they came). The database
// narrows the lines by router, time (the receive times' bounds among the ids, then the times
// themselves), category, facility and severity, and by the blocks of lines that hold the
// trigrams of the typed pieces; each line it finds is then checked for the pieces themselves
// and the further filter.
class LineSearch {
  public:
    // Lines with ids below `belowId` only (none: from the newest).
    LineSearch(SqliteDatabase& database, const HistoryCriteria& criteria,
               std::optional<int64_t> belowId);

    // The next line that meets every criterion; false at the end, on a stop request, or on
    // a failure (Failure() then tells it).
    bool Next(HistoryLine& line, std::stop_token stop);
    // How many lines meet the criteria; the database counts alone when nothing is left to
    // check line by line.
    uint64_t Count(std::stop_token stop);
    const std::string& Failure() const { return failure; }

  private:
    // The SQL for the criteria: the lines' columns, or with `countOnly` their count.
    std::string Sql(bool countOnly) const;
    bool Prepare(bool countOnly);
    // The next line of the lines table within the criteria, through the blocks the text
    // index finds when there is one to ask; SQLite's result code.
    int StepLine();
    bool Checked(std::string_view host, std::string_view text) const;
    // Whether the criteria bound the receive time from below, from above.
    bool HasFrom() const;
    bool HasTo() const;
    void ReadLine(HistoryLine& line) const;

    SqliteDatabase& database;
    const HistoryCriteria& criteria;
    int64_t firstId = 0;
    int64_t nextId = 0;
    std::optional<int64_t> routerId;
    bool noLines = false;
    std::vector<SubstringMatcher> pieces;
    std::string trigramQuery;
    std::unique_ptr<ITextMatcher> regex;
    SqliteStatement statement;
    SqliteStatement blocks;
    bool inBlock = false;
    bool prepared = false;
    std::string failure;
};
