/*
 * Pages through a history with a regular expression applied on top of the text criterion. The 400
 * lines alternate between two texts and mix two hosts, so the matches lie scattered, and pages of
 * three must still come back full until the matches run out. The lines gathered that way are then
 * compared with the reader's own count.
 */
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "TempFolder.h"
#include "gui/find/RegexMatcher.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryReader.h"

using namespace HistoryTest;

namespace {

// The window's own regular-expression matcher as the further filter, over many blocks of the
// text index.
TEST(HistoryRegex, FiltersWhatTheTextFoundAndStillFillsEachPage) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    std::vector<HistoryLine> lines;
    for (int i = 0; i < 400; ++i) {
        lines.push_back(Line("10.0.0.1", kNoonMs + i,
                             (i % 2 == 0 ? "Event " : "other ") + std::to_string(i),
                             i % 3 == 0 ? "gw-1" : "gw-10"));
    }
    ASSERT_TRUE(WriteAll(path, lines));
    HistoryReader reader;
    ASSERT_TRUE(reader.Open(path));

    const struct {
        const char* text;
        const char* regex;
        size_t count;
        // The 4 are 96, 196, 296 and 396. The 134 are the multiples of 3 from 0 to 399, as
        // "^GW-1$" leaves out gw-10. The last case finds 391, 393, 395, 397 and 399; 39 and 139
        // hold "39" too but do not end in 9 and a digit.
        const char* newest;
    } cases[] = {
        {"event", "7$", 0, ""},  // even numbers never end in 7
        {"event", "^event \\d*96$", 4, "Event 396"},
        {"", "^GW-1$", 134, "other 399"},  // every third line, by its host alone
        {"ther 39", "9[0-9]$", 5, "other 399"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.regex);
        HistoryCriteria criteria;
        criteria.text = c.text;
        QString error;
        criteria.regex = RegexMatcher::Make(QString::fromLatin1(c.regex), &error);
        ASSERT_TRUE(criteria.regex) << error.toStdString();
        std::vector<std::string> found;
        std::optional<HistoryReader::Key> before;
        size_t shortPagesBeforeTheEnd = 0;
        // A short page counts as wrong only once another follows it: 4 matches come as 3, 1 and an
        // empty page, which is fine. Starting at 3 keeps the first page from being counted.
        for (size_t last = 3;;) {
            const std::vector<HistoryLine> page = reader.Page(criteria, before, 3);
            if (page.empty()) break;
            if (last < 3) ++shortPagesBeforeTheEnd;
            last = page.size();
            for (const HistoryLine& line : page) found.push_back(line.text);
            before = HistoryReader::Key{page.back().receivedMs, page.back().id};
        }
        EXPECT_EQ(shortPagesBeforeTheEnd, 0u);
        EXPECT_EQ(found.size(), c.count);
        EXPECT_EQ(reader.Count(criteria), c.count);
        EXPECT_EQ(found.empty() ? "" : found.front(), c.newest);
    }
}

}  // namespace
