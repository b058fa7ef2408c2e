#include "viewer/ViewerLogParser.h"

#include <algorithm>
#include <utility>

#include "viewer/LogFields.h"
#include "viewer/LogLineCutting.h"
#include "viewer/ViewerTab.h"

size_t ViewerLogParser::ParseLines(std::string_view bytes) {
    size_t start = 0;
    size_t searchFrom = searched;
    while (start < bytes.size()) {
        const size_t end = FindLineEnd(bytes, start, searchFrom);
        if (end == std::string_view::npos) break;
        AddLogLine(bytes.substr(start, end - start));
        start = end + 2;
        searchFrom = 0;
    }
    searched = bytes.size() - start;
    return start;
}

ViewerTabs ViewerLogParser::TakeTabs() {
    for (auto& rows : tabs) std::reverse(rows.begin(), rows.end());
    searched = 0;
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
    parser.ParseLines(bytes);
    return parser.TakeTabs();
}
