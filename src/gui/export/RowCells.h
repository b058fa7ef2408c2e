#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/rows/LogRowsModel.h"

// The cells a copied or exported row gets: its columns in the order the page shows them,
// code page 1252 as the rows hold them. Made on the GUI thread, used on the worker.
class RowCells {
  public:
    // `columns` are LogRowsModel columns; `severityNames` name the severities 0 to 7, and
    // `categoryNames` the LogCategory values from 0 (history rows have one).
    RowCells(std::vector<int> columns, std::array<std::string, 8> severityNames,
             std::vector<std::string> categoryNames = {});

    std::vector<std::string> Of(const LogRowsModel::RowFields& fields) const;

  private:
    std::string Cell(int column, const LogRowsModel::RowFields& fields) const;

    std::vector<int> columns;
    std::array<std::string, 8> severityNames;
    std::vector<std::string> categoryNames;
};
