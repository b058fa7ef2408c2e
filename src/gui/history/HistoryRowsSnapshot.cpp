/*
 * Reads a search's rows again from the database, for ranges of row numbers, and passes them one by
 * one to a visitor. Visit opens a reader of its own and walks the ranges in turn; VisitRange turns
 * row numbers into pages. The page ends known from the search shorten the way to rows far down.
 */
#include "gui/history/HistoryRowsSnapshot.h"

#include <utility>

HistoryRowsSnapshot::HistoryRowsSnapshot(std::string path, HistoryCriteria search,
                                         HistoryPages known,
                                         std::vector<LogRowsModel::RowRange> rowRanges)
    : databasePath(std::move(path)),
      criteria(std::move(search)),
      pages(std::move(known)),
      ranges(std::move(rowRanges)) {}

// Counts from the half-open ranges alone: {0, 3} and {10, 12} make 5. Visit may pass on fewer.
size_t HistoryRowsSnapshot::Count() const {
    size_t rows = 0;
    for (const LogRowsModel::RowRange& range : ranges) {
        rows += static_cast<size_t>(range.end - range.first);
    }
    return rows;
}

LogRowsModel::RowFields HistoryRowsSnapshot::FieldsOf(const HistoryLine& line) {
    LogRowsModel::RowFields fields;
    fields.time = line.time;
    fields.host = line.host;
    fields.text = line.text;
    fields.severity = line.severity;
    fields.receivedMs = line.receivedMs;
    fields.origin.router = line.router;
    fields.origin.category = line.category;
    return fields;
}

// False when the visitor stopped or the database did not open though rows were wanted.
bool HistoryRowsSnapshot::Visit(
    const std::function<bool(const LogRowsModel::RowFields&)>& visit) const {
    HistoryReader reader;
    if (!reader.Open(databasePath)) return Count() == 0;
    // A copy, because reading notes further page ends; the ranges share it.
    HistoryPages known = pages;
    for (const LogRowsModel::RowRange& range : ranges) {
        if (!VisitRange(reader, known, range, visit)) return false;
    }
    return true;
}

// Rows 250 to 519 take the end of page 0, all of page 1 and the first 8 lines of page 2.
bool HistoryRowsSnapshot::VisitRange(
    HistoryReader& reader, HistoryPages& known, LogRowsModel::RowRange range,
    const std::function<bool(const LogRowsModel::RowFields&)>& visit) const {
    constexpr size_t kRows = HistoryPages::kRows;
    size_t row = static_cast<size_t>(range.first);
    const size_t end = static_cast<size_t>(range.end);
    while (row < end) {
        // The empty stop token never asks to stop; only the visitor can end the walk early.
        const std::vector<HistoryLine> lines = known.Read(reader, criteria, row / kRows, {});
        // Lines the retention removed since the search leave the rest of the range empty.
        if (lines.size() <= row % kRows) return true;
        for (size_t i = row % kRows; i < lines.size() && row < end; ++i, ++row) {
            if (!visit(FieldsOf(lines[i]))) return false;
        }
        if (lines.size() < kRows) return true;
    }
    return true;
}
