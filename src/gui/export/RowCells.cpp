/*
 * Turns one log row into the texts of its cells for a copy or export. Of walks the chosen columns
 * in order and has Cell look up each, so the result has one entry per column even where a value is
 * missing. Neither changes the object.
 */
#include "gui/export/RowCells.h"

#include <utility>

RowCells::RowCells(std::vector<int> shownColumns, std::array<std::string, 8> names,
                   std::vector<std::string> categories)
    : columns(std::move(shownColumns)),
      severityNames(std::move(names)),
      categoryNames(std::move(categories)) {}

std::vector<std::string> RowCells::Of(const LogRowsModel::RowFields& fields) const {
    std::vector<std::string> cells;
    cells.reserve(columns.size());
    for (int column : columns) cells.push_back(Cell(column, fields));
    return cells;
}

std::string RowCells::Cell(int column, const LogRowsModel::RowFields& fields) const {
    switch (column) {
        case LogRowsModel::TimeColumn:
            return std::string(fields.time);
        case LogRowsModel::HostColumn:
            return std::string(fields.host);
        case LogRowsModel::SeverityColumn:
            // A severity outside the names gives an empty cell, not a shorter row: 3 takes the
            // fourth name, -1 and 8 take none.
            return fields.severity >= 0 && fields.severity < static_cast<int>(severityNames.size())
                       ? severityNames[static_cast<size_t>(fields.severity)]
                       : std::string();
        case LogRowsModel::RouterColumn:
            return std::string(fields.origin.router);
        case LogRowsModel::CategoryColumn:
            // With no category names given, this is an empty cell for every row.
            return fields.origin.category >= 0 &&
                           fields.origin.category < static_cast<int>(categoryNames.size())
                       ? categoryNames[static_cast<size_t>(fields.origin.category)]
                       : std::string();
        case LogRowsModel::ReceivedColumn:
            // Local time by Qt, which may be asked from any thread.
            return LogRowsModel::ArrivalText(fields.receivedMs).toStdString();
        default:
            // Also catches a column number without a case of its own.
            return std::string(fields.text);
    }
}
