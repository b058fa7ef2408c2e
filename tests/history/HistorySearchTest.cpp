/*
 * Checks what HistoryReader finds: typed text, the other criteria alone and combined, paging, the
 * list of routers and the lines around a moment. The search tests share a fixture that writes ten
 * small lines to a new database for each test and opens a reader on it; a line's time field
 * carries the name by which the cases expect it. The paging and surroundings tests build their own
 * databases, because there the received times matter most. Results come newest first, meaning last
 * stored first, even where the clock went backwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "TempFolder.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryReader.h"

using namespace HistoryTest;

namespace {

// A few lines, each with a name for the cases below in its time field.
class HistorySearch : public ::testing::Test {
  protected:
    void SetUp() override {
        // An hour before noon, whatever its text says, so a range starting at kNoonMs leaves it
        // out.
        Add("old", "10.0.0.1", -3'600'000, "WAN link down yesterday", "gw-north", 16, 3, 4);
        Add("wan", "10.0.0.1", 0, "WAN link down on ppp0", "gw-north", 16, 3, 4);
        Add("wanUp", "10.0.0.1", 1, "wan LINK up again", "gw-north", 16, 6, 4);
        Add("apart", "10.0.0.1", 2, "the link went down", "gw-north", 16, 4, 4);
        // Holds the trigrams abc and bcd but not "abcd", so an index lookup that only checks for
        // both trigrams would wrongly find it.
        Add("split", "10.0.0.2", 3, "abcxbcd", "gw-south", 16, 6, 0);
        Add("abcd", "10.0.0.2", 4, "xxabcdxx", "gw-south", 16, 6, 0);
        // The literal is split because A is a hex digit: "\xc9ANCE" would be read as one longer
        // escape. The bytes are capital letters in code page 1252, and the cases look for them by
        // their small forms.
        Add("cafe", "10.0.0.2", 5,
            "Caf\xc9 S\xc9"
            "ANCE \x8a"
            "koda",
            "gw-south", 16, 6, 1);
        Add("hostOnly", "10.0.0.3", 6, "nothing here", "firewall-7", 21, 6, -1);
        // Full of characters that mean something to SQL or to a full-text query, to show that
        // typed text is taken literally.
        Add("syntax", "10.0.0.3", 7, "rule (fir* AND NOT x) 'drop'; --", "fw", 16, 2, 0);
        Add("short", "10.0.0.3", 8, "ok v2", "fw", 16, 6, 0);
        ASSERT_TRUE(WriteAll(path, lines));
        ASSERT_TRUE(reader.Open(path)) << reader.Error();
    }

    void Add(const std::string& name, const std::string& router, int64_t offsetMs,
             const std::string& text, const std::string& host, int facility, int severity,
             int category) {
        HistoryLine line = Line(router, kNoonMs + offsetMs, text, host);
        line.time = name;
        line.facility = facility;
        line.severity = severity;
        line.category = category;
        lines.push_back(line);
    }

    // The names of the lines found, newest first.
    std::vector<std::string> Found(const HistoryCriteria& criteria) {
        std::vector<std::string> names;
        // One page of 100 holds the fixture's ten lines with room to spare, so its size must equal
        // the count the reader gives for the same criteria.
        for (const HistoryLine& line : reader.Page(criteria, std::nullopt, 100)) {
            names.push_back(line.time);
        }
        EXPECT_EQ(reader.Count(criteria), names.size());
        EXPECT_EQ(reader.Error(), "");
        return names;
    }

    static HistoryCriteria Text(const std::string& text) {
        HistoryCriteria criteria;
        criteria.text = text;
        return criteria;
    }

    // The order of these members matters: path is made from folder, and the reader, destroyed
    // first, closes the database before the folder goes.
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    std::vector<HistoryLine> lines;
    HistoryReader reader;
};

using Names = std::vector<std::string>;

TEST_F(HistorySearch, FindsTypedTextAsTheLiveFilterDoes) {
    // Pieces of a query must all occur, in the text or the host: "gw-south abc" takes one from
    // each. Pieces under three characters have no trigram to look up, so "ab bcd" mixes both
    // kinds. "NOT link" finds nothing because no line holds both words; "nothing here" has only
    // the first.
    const struct {
        const char* typed;
        Names found;
    } cases[] = {
        {"link", {"apart", "wanUp", "wan", "old"}},
        {"LiNk DoWn", {"apart", "wan", "old"}},  // words, any order, any case
        {"down link", {"apart", "wan", "old"}},
        {"\"link down\"", {"wan", "old"}},  // a phrase, blanks and all
        {"\"link down\" ppp", {"wan"}},
        {"abcd", {"abcd"}},           // its trigrams apart are no match
        {"bcx", {"split"}},           // anywhere inside a word
        {"caf\xe9 s\xe9", {"cafe"}},  // code page 1252's letters too
        {"\x9akod", {"cafe"}},
        {"wall-7", {"hostOnly"}},  // the host counts
        {"gw-south abc", {"abcd", "split"}},
        {"ok", {"short"}},  // short pieces: a scan
        {"v2 ok", {"short"}},
        {"ab bcd", {"abcd", "split"}},
        {"(fir* AND NOT x)", {"syntax"}},  // taken as words, not as syntax
        {"\"(fir* AND NOT x)\"", {"syntax"}},
        {"NOT link", {}},
        {"'drop'; --", {"syntax"}},
        {"\"unclosed phrase", {}},
        {"\"",
         {"short", "syntax", "hostOnly", "cafe", "abcd", "split", "apart", "wanUp", "wan",
          "old"}},  // nothing left to look for
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Found(Text(c.typed)), c.found) << c.typed;
    }
}

TEST_F(HistorySearch, CombinesEveryCriterion) {
    // Each step adds one criterion to the same object, so the result can only shrink and shows
    // what that criterion removed.
    HistoryCriteria wanLinks = Text("link");
    wanLinks.router = "10.0.0.1";
    wanLinks.category = 4;
    EXPECT_EQ(Found(wanLinks), (Names{"apart", "wanUp", "wan", "old"}));
    // Smaller numbers are more severe: 3 and 4 stay, and wanUp with 6 drops out.
    wanLinks.severityAtMost = 4;  // warning or worse
    EXPECT_EQ(Found(wanLinks), (Names{"apart", "wan", "old"}));
    wanLinks.fromMs = kNoonMs;  // from noon on, the one before left out
    EXPECT_EQ(Found(wanLinks), (Names{"apart", "wan"}));
    // "apart" lies exactly at kNoonMs + 2 and is left out, while "wan" at kNoonMs stays because
    // the lower bound is included.
    wanLinks.toMs = kNoonMs + 2;  // up to, not including
    EXPECT_EQ(Found(wanLinks), (Names{"wan"}));

    HistoryCriteria unfiled;
    // Here -1 is a value to match, the category of unfiled lines, and does not mean any category.
    unfiled.category = -1;
    EXPECT_EQ(Found(unfiled), (Names{"hostOnly"}));
    HistoryCriteria statusReports;
    statusReports.facility = 21;
    EXPECT_EQ(Found(statusReports), (Names{"hostOnly"}));
    HistoryCriteria unknownRouter = Text("link");
    unknownRouter.router = "10.9.9.9";
    EXPECT_EQ(Found(unknownRouter), Names{});
    HistoryCriteria southShort = Text("ok");
    southShort.router = "10.0.0.2";
    EXPECT_EQ(Found(southShort), Names{});
}

TEST_F(HistorySearch, ListsTheRoutersThatHaveLinesInAddressOrder) {
    HistoryLine tenth = Line("10.0.0.10", kNoonMs + 9, "later router");
    ASSERT_TRUE(WriteAll(path, {tenth}));
    EXPECT_EQ(reader.Routers(), (Names{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.10"}));
}

TEST(HistoryPaging, GoesThroughEveryLineOnceEvenWhereTheClockWasSetBack) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    std::vector<HistoryLine> lines;
    // Ten lines in one millisecond, then the clock set back into it and beyond.
    for (int i = 0; i < 10; ++i) lines.push_back(Line("10.0.0.1", kNoonMs, std::to_string(i)));
    lines.push_back(Line("10.0.0.1", kNoonMs + 5, "10"));
    lines.push_back(Line("10.0.0.1", kNoonMs, "11"));
    lines.push_back(Line("10.0.0.1", kNoonMs - 1, "12"));
    for (int i = 0; i < 50; ++i) lines.push_back(Line("10.0.0.1", kNoonMs + 10 + i, "later"));
    ASSERT_TRUE(WriteAll(path, lines));
    // A second run goes on after the first run's lines.
    ASSERT_TRUE(WriteAll(path, {Line("10.0.0.1", kNoonMs, "13")}));

    HistoryReader reader;
    ASSERT_TRUE(reader.Open(path));
    // Walks from the newest page to the first empty one. With pages of three, some boundaries fall
    // among lines of the same millisecond, so the key needs the id as well as the time, or lines
    // would be skipped or repeated.
    const auto pages = [&](const HistoryCriteria& criteria) {
        std::vector<std::string> seen;
        std::optional<HistoryReader::Key> before;
        for (;;) {
            const std::vector<HistoryLine> page = reader.Page(criteria, before, 3);
            if (page.empty()) break;
            EXPECT_LE(page.size(), 3u);
            for (const HistoryLine& line : page) seen.push_back(line.text);
            before = HistoryReader::Key{page.back().receivedMs, page.back().id};
        }
        return seen;
    };
    // Newest first in the order they came, whatever the clock said.
    HistoryCriteria early;
    // The fifty "later" lines start at this very millisecond and are left out, which leaves the
    // fourteen numbered ones.
    early.toMs = kNoonMs + 10;
    EXPECT_EQ(pages(early),
              (Names{"13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // A time range finds the lines set back into it, and none of those set back out of it.
    HistoryCriteria noon;
    noon.fromMs = kNoonMs;
    noon.toMs = kNoonMs + 1;
    // Without "10", received 5 ms later, and "12", received 1 ms earlier; "13" from the second run
    // is in, though stored after the later lines.
    EXPECT_EQ(pages(noon), (Names{"13", "11", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    HistoryCriteria beforeNoon;
    beforeNoon.toMs = kNoonMs;
    EXPECT_EQ(pages(beforeNoon), Names{"12"});
    HistoryCriteria late;
    late.fromMs = kNoonMs + 5;
    // The fifty "later" lines and "10", which lies exactly on the lower bound.
    EXPECT_EQ(pages(late).size(), 51u);
    EXPECT_EQ(reader.Count(late), 51u);
}

TEST(HistoryAround, GivesTheRoutersLinesAMinuteEitherSide) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    // Both ends of the minute are included: 60'000 ms away is in, 60'001 is out. The other
    // router's line has the same time as the one asked about, so only its address can keep it out.
    ASSERT_TRUE(WriteAll(path, {
                                   Line("10.0.0.1", kNoonMs - 60'001, "too early"),
                                   Line("10.0.0.1", kNoonMs - 60'000, "first"),
                                   Line("10.0.0.2", kNoonMs, "another router"),
                                   Line("10.0.0.1", kNoonMs, "the line"),
                                   Line("10.0.0.1", kNoonMs + 60'000, "last"),
                                   Line("10.0.0.1", kNoonMs + 60'001, "too late"),
                               }));
    HistoryReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<std::string> around;
    for (const HistoryLine& line : reader.Around("10.0.0.1", kNoonMs)) around.push_back(line.text);
    EXPECT_EQ(around, (Names{"last", "the line", "first"}));
}

}  // namespace
