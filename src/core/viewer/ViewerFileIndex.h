#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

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
    // Whether no tab has a row: the file holds no line that the viewer shows.
    bool HasNoRows() const;

    // The row at `row` of the tab, counted from the top: the file's last entry of the tab
    // first. Empty texts when the file no longer holds the line it held when it was read, so
    // that a file changed behind the viewer never shows one entry in another's place.
    ViewerRow Row(LogCategory tab, size_t row) const;

    // Whether the file is no longer as it was loaded: replaced, or its bytes changed.
    bool ChangedSinceLoaded() const;

    // Whether the open file no longer holds the bytes its rows were found in: cut short,
    // written to without growing, or a row read from it no longer matches. Looks at the file
    // and at each tab's first and last row, so it costs the same for any size.
    bool BytesChanged() const;

  private:
    const ViewerTabRows& Rows(LogCategory tab) const { return tabs[static_cast<size_t>(tab)]; }
    // The line of the entry at `index` (file order) of `rows`, if the file still holds it there.
    std::optional<std::string> EntryLine(const ViewerTabRows& rows, size_t index) const;

    ViewerLogFile file;
    // Holds the rows of `tabs`.
    std::unique_ptr<ViewerRowArena> arena;
    ViewerTabIndex tabs;
    // Set once a row's line no longer matched; rows are read on one thread only.
    mutable bool rowChanged = false;
};
