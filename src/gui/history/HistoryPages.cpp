#include "gui/history/HistoryPages.h"

#include <algorithm>

namespace {

HistoryPages::Key KeyOf(const HistoryLine& line) {
    return {line.receivedMs, line.id};
}

}  // namespace

std::optional<HistoryPages::Key> HistoryPages::StartOf(size_t page) const {
    if (page == 0 || page > ends.size()) return std::nullopt;
    return ends[page - 1];
}

void HistoryPages::Note(size_t page, const std::vector<HistoryLine>& lines, size_t limit) {
    // Only a page that follows the known ones adds its end; a page read again adds nothing.
    for (size_t last = kRows; last <= lines.size(); last += kRows) {
        if (page + last / kRows - 1 == ends.size()) ends.push_back(KeyOf(lines[last - 1]));
    }
    const size_t reached = page * kRows + lines.size();
    // Fewer lines than asked for: the matches end here.
    const bool end = lines.size() < limit;
    endFound = endFound || end;
    rowsKnown = end ? reached : std::max(rowsKnown, reached);
}

std::vector<HistoryLine> HistoryPages::Read(HistoryReader& reader, const HistoryCriteria& criteria,
                                            size_t page, std::stop_token stop) {
    while (!stop.stop_requested()) {
        const size_t from = std::min(page, ends.size());
        if (endFound && from < page) return {};
        // Towards a page far down, many pages a query; only the page asked for is kept.
        const size_t pages = from == page ? 1 : std::min(kWalkPages, page - from + 1);
        const std::vector<HistoryLine> lines =
            reader.Page(criteria, StartOf(from), pages * kRows, stop);
        if (stop.stop_requested()) return {};
        Note(from, lines, pages * kRows);
        if (from + pages > page) {
            const size_t first = (page - from) * kRows;
            if (first >= lines.size()) return {};
            const size_t end = std::min(first + kRows, lines.size());
            return {lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(end)};
        }
        if (lines.size() < pages * kRows) return {};
    }
    return {};
}
