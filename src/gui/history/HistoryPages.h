#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <vector>

#include "history/HistoryReader.h"

// A search's matches cut into pages of kRows lines, newest first, and where each known page
// ends: the keys that let a page far down be read without the ones before it, since the reader
// pages by key only. A million matches need about four thousand keys, never their lines.
class HistoryPages {
  public:
    using Key = HistoryReader::Key;
    static constexpr size_t kRows = 256;
    // Pages read in one query while walking towards a page far down.
    static constexpr size_t kWalkPages = 16;

    // Where page `page` starts: after the end of the page before; none for the first.
    std::optional<Key> StartOf(size_t page) const;
    // Whether the last page has been read: it held fewer than kRows lines.
    bool EndFound() const { return endFound; }
    // The matches in the pages read so far, which is all of them once EndFound().
    size_t RowsKnown() const { return rowsKnown; }

    // Notes what a read from the start of `page` found: `lines` that follow one another.
    void Note(size_t page, const std::vector<HistoryLine>& lines, size_t limit);

    // Reads `page` on the calling thread, walking from the last known page up to it: what it
    // holds, and the ends of the pages walked over noted. Empty when it lies past the end.
    std::vector<HistoryLine> Read(HistoryReader& reader, const HistoryCriteria& criteria,
                                  size_t page, std::stop_token stop);

  private:
    std::vector<Key> ends;  // of pages 0, 1, ... in order
    size_t rowsKnown = 0;
    bool endFound = false;
};
