/*
 * Stacks the rows of several loaded files into one list counted from the top, and reads their
 * entries back on request. Visit goes through the files in a single downward pass and never steps
 * back to an earlier one, which is why its ranges must ascend.
 */
#include "core/viewer/ViewerShownRows.h"

#include <algorithm>
#include <utility>

#include "core/viewer/ViewerPieceReader.h"

void ViewerShownRows::AddBelow(std::shared_ptr<const ViewerFileIndex> file, ViewerTabRows rows,
                               std::optional<std::vector<uint32_t>> passing, size_t shown) {
    shown = std::min(shown, passing ? passing->size() : rows.Count());
    if (shown == 0) return;
    loads.push_back({std::move(file), std::move(rows), std::move(passing), shown});
    count += shown;
}

bool ViewerShownRows::Visit(
    const std::vector<Range>& ranges,
    const std::function<bool(const std::optional<LogFields>&)>& visit) const {
    size_t load = 0;
    size_t above = 0;
    // One reader per file: from the top down is from the file's end towards its start.
    std::optional<ViewerPieceReader> reader;
    for (const Range& range : ranges) {
        for (size_t row = range.first; row < std::min(range.end, count); ++row) {
            // Files without shown rows are never added and `row` stays below `count`, so this ends
            // at an existing load.
            while (row >= above + loads[load].shown) {
                above += loads[load++].shown;
                reader.reset();
            }
            const Load& at = loads[load];
            if (!reader) reader.emplace(at.file->File(), ViewerPieceReader::Order::Backwards);
            // Turns the row around, since the last entry is on top: with 10 rows above and 5
            // shown, row 10 gives 4 and row 14 gives 0.
            const size_t k = at.shown - 1 - (row - above);
            const size_t entry = at.passing ? (*at.passing)[k] : k;
            if (!visit(reader->EntryAt(at.rows.LineStart(entry), at.rows.Check(entry)))) {
                return false;
            }
        }
    }
    return true;
}
