#pragma once

#include <cstddef>
#include <memory>

#include "store/LogCategory.h"
#include "viewer/ViewerLineScanner.h"
#include "viewer/ViewerLogFile.h"
#include "viewer/ViewerRow.h"
#include "viewer/ViewerRowArena.h"

// A loaded log file: the open file and, for each tab, where its entries' lines start. A row's
// texts are read from the file when the row is asked for, so memory holds a few bytes a row
// and never the file.
class ViewerFileIndex {
  public:
    ViewerFileIndex(ViewerLogFile file, std::unique_ptr<ViewerRowArena> arena, ViewerTabIndex tabs);

    size_t RowCount(LogCategory tab) const { return Rows(tab).Count(); }

    // The row at `row` of the tab, counted from the top: the file's last entry of the tab
    // first. Empty texts when the file no longer holds the line it held when it was read.
    ViewerRow Row(LogCategory tab, size_t row) const;

  private:
    const ViewerTabRows& Rows(LogCategory tab) const { return tabs[static_cast<size_t>(tab)]; }

    ViewerLogFile file;
    // Holds the rows of `tabs`.
    std::unique_ptr<ViewerRowArena> arena;
    ViewerTabIndex tabs;
};
