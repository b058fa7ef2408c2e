#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/viewer/ViewerLineScanner.h"
#include "core/viewer/ViewerLogFile.h"
#include "core/viewer/ViewerRow.h"
#include "core/viewer/ViewerRowArena.h"
#include "core/viewer/ViewerTabId.h"

// A loaded log file: the open file and, for each tab, where its entries' lines start. A row's
// texts are read from the file when the row is asked for, so memory holds a few bytes a row
// and never the file.
//
// The rows and texts are read on one thread, which alone may add rows that a follower found
// (AddGrowth). Other threads may read the file and copies of the tabs' rows meanwhile.
class ViewerFileIndex {
  public:
    // `unendedLineStart` is where the load stopped cutting lines: the start of the first line
    // that no CR LF ended, or the file's length.
    ViewerFileIndex(ViewerLogFile file, std::unique_ptr<ViewerRowArena> arena, ViewerTabIndex tabs,
                    uint64_t unendedLineStart);

    size_t RowCount(ViewerTabId tab) const { return Rows(tab).Count(); }
    // Whether no tab has a row: the file holds no line that the viewer shows.
    bool HasNoRows() const;

    // The row at `row` of the tab, counted from the top: the file's last entry of the tab
    // first. Empty texts when the file no longer holds the line it held when it was read, so
    // that a file changed behind the viewer never shows one entry in another's place.
    ViewerRow Row(ViewerTabId tab, size_t row) const;
    // The same for the entry at `index` of the tab in file order.
    ViewerRow EntryRow(ViewerTabId tab, size_t index) const;

    const ViewerTabRows& Rows(ViewerTabId tab) const { return tabs[tab.Index()]; }
    const ViewerLogFile& File() const { return file; }
    ViewerRowArena& Arena() const { return *arena; }
    uint64_t UnendedLineStart() const { return unendedLineStart; }

    // Each tab's Continuation(), for a follower to fill.
    ViewerTabIndex Continuations() const;
    // Adds the rows a follower found in what was appended, the file then being as `state`.
    void AddGrowth(ViewerTabIndex rows, const ViewerLogFile::State& state);

    // Whether the file is no longer as it was loaded: replaced, or its bytes changed.
    bool ChangedSinceLoaded() const;

    // Whether the open file no longer holds the bytes its rows were found in: cut short,
    // written to without growing, or a row read from it no longer matches. Looks at the file
    // and at each tab's first and last row, so it costs the same for any size.
    bool BytesChanged() const;

  private:
    // The line of the entry at `index` (file order) of `rows`, if the file still holds it there.
    std::optional<std::string> EntryLine(const ViewerTabRows& rows, size_t index) const;

    ViewerLogFile file;
    // Holds the rows of `tabs`.
    std::unique_ptr<ViewerRowArena> arena;
    ViewerTabIndex tabs;
    uint64_t unendedLineStart;
    // Set once a row's line no longer matched; rows are read on one thread only.
    mutable bool rowChanged = false;
};
