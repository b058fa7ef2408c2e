#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/HistoryBatch.h"
#include "history/SqliteStatement.h"
#include "history/TextBlock.h"

class SqliteDatabase;

// Writes batches of lines into the history database, each batch one transaction, their ids
// counting on from the newest; keeps the newest receive time and the lag (the most the
// clock was set back) with them.
class LineInserter {
  public:
    // Prepares its statements on the open database; SQLite's result code in `rc`.
    LineInserter(SqliteDatabase& database, int& rc);

    // Writes every line of the batches (`lines` in all), in their order, or none of them;
    // SQLite's result code.
    int Write(const std::vector<HistoryBatch>& batches, size_t lines);
    // SQLite's words for the last failed Write.
    const std::string& FailureReason() const { return failureReason; }

  private:
    // Where the database stands: the next id, the newest time and the lag.
    int ReadPosition();
    int WriteInTransaction(const std::vector<HistoryBatch>& batches);
    int WriteLine(const HistoryLineView& line);
    int Insert(const HistoryLineView& line);
    // Puts the block gathered so far into the text index as block `number`.
    int IndexBlock(int64_t number);
    // The router's row id, made when new; 0 on failure (`rc` says why).
    int64_t RouterId(std::string_view address, int& rc);

    SqliteDatabase& database;
    SqliteStatement insertLine;
    SqliteStatement insertText;
    SqliteStatement insertRouter;
    SqliteStatement findRouter;
    SqliteStatement updateCounts;
    // Looked up by the batch's view of an address, without a string made for it.
    struct AddressHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::unordered_map<std::string, int64_t, AddressHash, std::equal_to<>> routerIds;
    TextBlock block;
    int64_t nextId = 1;
    int64_t newestMs = 0;
    int64_t lagMs = 0;
    std::string failureReason;
};
