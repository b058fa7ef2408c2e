#include "viewer/ViewerLogParser.h"

#include <algorithm>
#include <utility>

#include "viewer/LogFields.h"
#include "viewer/LogLineCutting.h"
#include "viewer/ViewerTab.h"

namespace {

// Enough lines to tell how the rows of a file spread over the tabs.
constexpr uint64_t kSampleBytes = uint64_t{1} << 20;

}  // namespace

size_t ViewerLogParser::ParseLines(std::string_view bytes) {
    // Only the rest at the front was searched before; every later line starts past it.
    size_t start = 0;
    for (size_t end; (end = FindLineEnd(bytes, start, searched)) != std::string_view::npos;
         start = end + 2) {
        AddLogLine(bytes.substr(start, end - start));
        if (expectedLength > 0 && parsed + start >= kSampleBytes) ReserveForTheRest(parsed + start);
    }
    searched = bytes.size() - start;
    parsed += start;
    return start;
}

void ViewerLogParser::ReserveForTheRest(uint64_t parsedBytes) {
    // A little to spare costs only address space: pages never written are never mapped.
    const double scale =
        1.05 * static_cast<double>(expectedLength) / static_cast<double>(parsedBytes);
    for (auto& rows : tabs)
        rows.reserve(static_cast<size_t>(static_cast<double>(rows.size()) * scale));
    expectedLength = 0;
}

ViewerTabs ViewerLogParser::TakeTabs() {
    for (auto& rows : tabs) std::reverse(rows.begin(), rows.end());
    searched = 0;
    parsed = 0;
    return std::exchange(tabs, {});
}

void ViewerLogParser::AddLogLine(std::string_view line) {
    const auto fields = SplitLogFields(line);
    if (!fields) return;
    const int tab = ViewerTabOfPriority(ReadPriority((*fields)[0]));
    if (tab < 0) return;
    tabs[tab].push_back(
        ViewerRow{std::string((*fields)[1]), std::string((*fields)[2]), std::string((*fields)[3])});
}

ViewerTabs ParseLogBytes(std::string_view bytes) {
    ViewerLogParser parser;
    parser.ExpectLength(bytes.size());
    parser.ParseLines(bytes);
    return parser.TakeTabs();
}
