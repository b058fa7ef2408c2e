#include "viewer/ViewerFileIndex.h"

#include <utility>

#include "viewer/LogFields.h"

ViewerFileIndex::ViewerFileIndex(ViewerLogFile file, std::unique_ptr<ViewerRowArena> arena,
                                 ViewerTabIndex tabs)
    : file(std::move(file)), arena(std::move(arena)), tabs(std::move(tabs)) {}

ViewerRow ViewerFileIndex::Row(LogCategory tab, size_t row) const {
    const ViewerTabRows& rows = Rows(tab);
    const auto line = file.ReadLine(rows.LineStart(rows.Count() - 1 - row));
    const auto fields = line ? SplitLogFields(*line) : std::nullopt;
    if (!fields) return {};
    return {std::string((*fields)[1]), std::string((*fields)[2]), std::string((*fields)[3])};
}
