#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/types/LogCategory.h"
#include "core/viewer/ViewerRowArena.h"
#include "core/viewer/ViewerTabId.h"
#include "core/viewer/ViewerTabRows.h"

// The entries of each viewer tab, in file order, by ViewerTabId::Index(). An entry is kept in
// its category's tab and in the tab of all entries: four bytes more a row buy that tab its
// interleaved order without a merge.
using ViewerTabIndex = std::array<ViewerTabRows, kViewerTabCount>;

// Cuts the bytes of a log file into lines and notes where each line that the viewer shows
// starts, under its tab. The file may arrive in pieces, so that it never has to be held in
// memory whole: each call takes the complete lines it is given and leaves the rest, a line
// whose CR LF has not arrived yet, to be given again in front of the next piece. Bytes of
// the rest are not looked at twice, so a line longer than many pieces costs no more than
// its length.
//
// A line longer than kLongestLogLine is no entry and is passed over as it arrives: the rest
// held for the next call never grows past that length and a byte.
//
// The bytes are looked at 64 at a time for line feeds, field starts and field ends, with
// the processor's widest compares where it has them; most lines then cost a handful of bit
// operations, which lets a scan keep pace with reading the file.
class ViewerLineScanner {
  public:
    // The rows go into blocks of `arena`, which must outlive them.
    explicit ViewerLineScanner(ViewerRowArena& arena) : arena(arena) {}

    // Takes the complete lines of `bytes`, which must begin with the rest that the previous
    // call left and lie at `offset` in the file; returns the number of bytes used.
    size_t ScanLines(std::string_view bytes, uint64_t offset);

    // Whether an entry was lost because the arena had no memory for it.
    bool LostRows() const { return lostRows; }

    // The entries found so far. The cut goes on where it stands: a later call may give the
    // rest again followed by the bytes that came since, as when a file grows. At the end of
    // the bytes, a rest that no CR LF ended is not a line.
    ViewerTabIndex TakeRows();

    // From now on entries go after `rows`, each tab's Continuation() of the rows found before.
    void ContinueRows(ViewerTabIndex rows) { this->rows = std::move(rows); }

    // Where in the file the rest begins: the start of the first line no CR LF has ended yet.
    uint64_t UnendedLineStart() const { return unendedLineStart; }

  private:
    // Passes over the rest of a line too long to be an entry, up to its CR LF; the index
    // where the next line starts, or npos when the line goes on past `bytes`.
    size_t SkipLongLine(std::string_view bytes);

    ViewerRowArena& arena;
    ViewerTabIndex rows;
    // How many bytes of the rest were looked at already, and what they held.
    size_t scanned = 0;
    size_t fieldStarts = 0;
    size_t fieldEnds = 0;
    // Inside a line too long to be an entry; the rest is then only its last byte, which may
    // be the CR of its CR LF.
    bool skipping = false;
    bool lostRows = false;
    uint64_t unendedLineStart = 0;
};
