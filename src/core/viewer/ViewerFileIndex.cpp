/*
 * Turns stored line offsets back into rows by rereading the file. Lines are fetched through
 * EntryLine(), which compares each with its stored check value; a mismatch sets `rowChanged`,
 * which BytesChanged() reports from then on. Growth takes two steps: Continuations() gives out
 * rows to fill, then AddGrowth() joins them to the tabs and hands the file its new state.
 */
#include "core/viewer/ViewerFileIndex.h"

#include <algorithm>
#include <utility>

#include "core/viewer/LineCheck.h"
#include "core/viewer/LogFields.h"
#include "core/viewer/ViewerTab.h"

ViewerFileIndex::ViewerFileIndex(ViewerLogFile file, std::unique_ptr<ViewerRowArena> arena,
                                 ViewerTabIndex tabs, uint64_t unendedLineStart)
    : file(std::move(file)),
      arena(std::move(arena)),
      tabs(std::move(tabs)),
      unendedLineStart(unendedLineStart) {}

std::optional<std::string> ViewerFileIndex::EntryLine(const ViewerTabRows& rows,
                                                      size_t index) const {
    auto line = file.ReadLine(rows.LineStart(index));
    // LineCheck() loads eight bytes at a time, the last load ending at the line's end, so a
    // shorter line must be refused first.
    if (line && line->size() >= 8 && LineCheck(*line) == rows.Check(index)) return line;
    rowChanged = true;
    return std::nullopt;
}

ViewerRow ViewerFileIndex::Row(ViewerTabId tab, size_t row) const {
    // Of 10 entries, row 0 is entry 9 and row 9 is entry 0; `row` must be below the count.
    return EntryRow(tab, RowCount(tab) - 1 - row);
}

ViewerRow ViewerFileIndex::EntryRow(ViewerTabId tab, size_t index) const {
    const auto line = EntryLine(Rows(tab), index);
    const auto fields = line ? SplitLogFields(*line) : std::nullopt;
    if (!fields) return {};
    return {std::string((*fields)[1]), std::string((*fields)[2]), std::string((*fields)[3]),
            SeverityOfPriorityField((*fields)[0])};
}

bool ViewerFileIndex::HasNoRows() const {
    return std::all_of(tabs.begin(), tabs.end(),
                       [](const ViewerTabRows& rows) { return rows.Count() == 0; });
}

ViewerTabIndex ViewerFileIndex::Continuations() const {
    ViewerTabIndex continuations;
    for (size_t tab = 0; tab < tabs.size(); ++tab) continuations[tab] = tabs[tab].Continuation();
    return continuations;
}

void ViewerFileIndex::AddGrowth(ViewerTabIndex rows, const ViewerLogFile::State& state) {
    for (size_t tab = 0; tab < tabs.size(); ++tab) tabs[tab].Append(std::move(rows[tab]));
    file.Grow(state);
}

bool ViewerFileIndex::ChangedSinceLoaded() const {
    return file.ReplacedAtPath() || BytesChanged();
}

bool ViewerFileIndex::BytesChanged() const {
    if (rowChanged || file.BytesChanged()) return true;
    for (const ViewerTabRows& rows : tabs) {
        if (rows.Count() == 0) continue;
        // A failure here sets `rowChanged` too, so later calls answer at the first test without
        // reading.
        if (!EntryLine(rows, 0) || !EntryLine(rows, rows.Count() - 1)) return true;
    }
    return false;
}
