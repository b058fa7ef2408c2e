#include "viewer/ViewerFileIndex.h"

#include <algorithm>
#include <utility>

#include "viewer/LineCheck.h"
#include "viewer/LogFields.h"

ViewerFileIndex::ViewerFileIndex(ViewerLogFile file, std::unique_ptr<ViewerRowArena> arena,
                                 ViewerTabIndex tabs)
    : file(std::move(file)), arena(std::move(arena)), tabs(std::move(tabs)) {}

std::optional<std::string> ViewerFileIndex::EntryLine(const ViewerTabRows& rows,
                                                      size_t index) const {
    auto line = file.ReadLine(rows.LineStart(index));
    if (line && line->size() >= 8 && LineCheck(*line) == rows.Check(index)) return line;
    rowChanged = true;
    return std::nullopt;
}

ViewerRow ViewerFileIndex::Row(LogCategory tab, size_t row) const {
    const ViewerTabRows& rows = Rows(tab);
    const auto line = EntryLine(rows, rows.Count() - 1 - row);
    const auto fields = line ? SplitLogFields(*line) : std::nullopt;
    if (!fields) return {};
    return {std::string((*fields)[1]), std::string((*fields)[2]), std::string((*fields)[3])};
}

bool ViewerFileIndex::HasNoRows() const {
    return std::all_of(tabs.begin(), tabs.end(),
                       [](const ViewerTabRows& rows) { return rows.Count() == 0; });
}

bool ViewerFileIndex::ChangedSinceLoaded() const {
    return file.ReplacedAtPath() || BytesChanged();
}

bool ViewerFileIndex::BytesChanged() const {
    if (rowChanged || file.BytesChanged()) return true;
    for (const ViewerTabRows& rows : tabs) {
        if (rows.Count() == 0) continue;
        if (!EntryLine(rows, 0) || !EntryLine(rows, rows.Count() - 1)) return true;
    }
    return false;
}
