/*
 * Cuts the asked-for ranges to the rows there are when the snapshot is taken, and on a visit turns
 * each entry's raw fields into row fields.
 */
#include "gui/rows/ViewerTabSnapshot.h"

#include <algorithm>
#include <utility>

#include "core/viewer/ViewerTab.h"

ViewerTabSnapshot::ViewerTabSnapshot(ViewerShownRows shownRows,
                                     const std::vector<LogRowsModel::RowRange>& shownRanges)
    : rows(std::move(shownRows)) {
    for (const LogRowsModel::RowRange& range : shownRanges) {
        // With 4 rows, a range from -3 to 9 becomes 0 to 4; one wholly past the end becomes empty.
        const size_t first = std::min(static_cast<size_t>(std::max(range.first, 0)), rows.Count());
        const size_t end =
            std::clamp(static_cast<size_t>(std::max(range.end, 0)), first, rows.Count());
        ranges.push_back({first, end});
        count += end - first;
    }
}

bool ViewerTabSnapshot::Visit(
    const std::function<bool(const LogRowsModel::RowFields&)>& visit) const {
    return rows.Visit(ranges, [&visit](const std::optional<LogFields>& fields) {
        // An entry without fields is still visited, as an empty row.
        if (!fields) return visit({});
        return visit({(*fields)[1], (*fields)[2], (*fields)[3],
                      SeverityOfPriorityField((*fields)[0]).value_or(LogRowsModel::kNoSeverity),
                      LogRowsModel::kNoArrival});
    });
}
