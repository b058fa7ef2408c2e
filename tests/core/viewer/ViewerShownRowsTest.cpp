#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/viewer/LogLineCutting.h"
#include "core/viewer/ViewerFileReader.h"
#include "core/viewer/ViewerShownRows.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Line(const std::string& time, const std::string& text) {
    return "\x1e"
           "134\x1f\x1e" +
           time + "\x1f\x1eh\x1f\x1e" + text + "\x1f\r\n";
}

// Messages as Visit gives them; "-" for a row whose line the file no longer holds.
using Messages = std::vector<std::string>;

class ViewerShownRowsTest : public testing::Test {
  protected:
    std::shared_ptr<const ViewerFileIndex> Load(const std::string& name, const std::string& bytes) {
        const fs::path path = folder.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        ViewerFileLoad load = ReadViewerFile(path);
        EXPECT_EQ(load.status, ViewerReadStatus::Loaded);
        return load.index;
    }

    static Messages Visited(const ViewerShownRows& rows,
                            const std::vector<ViewerShownRows::Range>& ranges) {
        Messages messages;
        rows.Visit(ranges, [&](const std::optional<LogFields>& fields) {
            messages.push_back(fields ? std::string((*fields)[3]) : "-");
            return true;
        });
        return messages;
    }

    // What the tab shows of `index` from the top, read a row at a time.
    static Messages RowByRow(const ViewerFileIndex& index) {
        Messages messages;
        for (size_t row = 0; row < index.RowCount(LogCategory::Firewall); ++row) {
            messages.push_back(index.Row(LogCategory::Firewall, row).text);
        }
        return messages;
    }

    TempFolder folder{"quolmar-shown"};
};

}  // namespace

// Read back in pieces from the bottom of each file up, the rows are those the tab shows row by
// row: many pieces' worth of lines of every length up to the longest, two files one above the
// other, the lower one filtered, stretches of rows apart.
TEST_F(ViewerShownRowsTest, RowsReadInPiecesAreTheRowsTheTabShows) {
    std::string big;
    for (int i = 0; i < 3000; ++i) {
        const size_t length = i % 97 == 0 ? kLongestLogLine - 40 : static_cast<size_t>(i % 300);
        big += Line("t" + std::to_string(i), std::to_string(i) + std::string(length, 'm'));
    }
    const auto upper = Load("upper.log", Line("1", "u0") + Line("2", "u1"));
    const auto lower = Load("lower.log", big);
    const ViewerTabRows& lowerRows = lower->Rows(LogCategory::Firewall);
    ASSERT_EQ(lowerRows.Count(), 3000u);

    std::vector<uint32_t> passing;
    for (uint32_t entry = 0; entry < 3000; entry += 3) passing.push_back(entry);
    ViewerShownRows rows;
    rows.AddBelow(upper, upper->Rows(LogCategory::Firewall), std::nullopt, 2);
    // The last of the passing entries is not shown yet: it waits.
    rows.AddBelow(lower, lowerRows, passing, passing.size() - 1);
    ASSERT_EQ(rows.Count(), 2 + passing.size() - 1);

    Messages expected = {"u1", "u0"};
    const Messages all = RowByRow(*lower);
    for (size_t k = passing.size() - 1; k-- > 0;) expected.push_back(all[2999 - passing[k]]);
    EXPECT_EQ(Visited(rows, {{0, rows.Count()}}), expected);
    // Stretches across both files and up to the bottom, some rows apart.
    Messages stretches(expected.begin() + 1, expected.begin() + 4);
    stretches.insert(stretches.end(), expected.begin() + 500, expected.begin() + 502);
    stretches.insert(stretches.end(), expected.end() - 2, expected.end());
    EXPECT_EQ(Visited(rows, {{1, 4}, {500, 502}, {rows.Count() - 2, rows.Count() + 5}}), stretches);

    ViewerShownRows unfiltered;
    unfiltered.AddBelow(lower, lowerRows, std::nullopt, 3000);
    EXPECT_EQ(Visited(unfiltered, {{0, 3000}}), all);
}

// A row whose line the file no longer holds reads as none, as the tab shows it empty; a
// visit that says stop ends there.
TEST_F(ViewerShownRowsTest, ChangedLinesReadAsNoneAndAVisitCanStop) {
    const auto index = Load("a.log", Line("1", "first") + Line("2", "second") + Line("3", "third"));
    {
        std::fstream file(folder.Path("a.log"), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(Line("1", "first").size() + 6));
        file << "X";
    }
    ViewerShownRows rows;
    rows.AddBelow(index, index->Rows(LogCategory::Firewall), std::nullopt, 3);
    EXPECT_EQ(Visited(rows, {{0, 3}}), (Messages{"third", "-", "first"}));

    int visits = 0;
    EXPECT_FALSE(
        rows.Visit({{0, 3}}, [&](const std::optional<LogFields>&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
}
