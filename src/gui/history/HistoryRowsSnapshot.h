#pragma once

#include <string>
#include <vector>

#include "gui/history/HistoryPages.h"
#include "gui/rows/RowsSnapshot.h"

// Rows of a history search, for a copy or an export on a worker: the search and where its
// pages start, read again from the database on the worker a page at a time, so that a million
// rows take the memory of a page.
class HistoryRowsSnapshot : public RowsSnapshot {
  public:
    HistoryRowsSnapshot(std::string databasePath, HistoryCriteria criteria, HistoryPages pages,
                        std::vector<LogRowsModel::RowRange> ranges);

    size_t Count() const override;
    bool Visit(const std::function<bool(const LogRowsModel::RowFields&)>& visit) const override;

    // The fields a history line is copied and exported with.
    static LogRowsModel::RowFields FieldsOf(const HistoryLine& line);

  private:
    bool VisitRange(HistoryReader& reader, HistoryPages& known, LogRowsModel::RowRange range,
                    const std::function<bool(const LogRowsModel::RowFields&)>& visit) const;

    std::string databasePath;
    HistoryCriteria criteria;
    HistoryPages pages;
    std::vector<LogRowsModel::RowRange> ranges;
};
