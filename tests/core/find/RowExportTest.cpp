/*
 * Compares the two texts made from rows of cells, tab-separated from CopyText and comma-separated
 * from CsvText, with expected bytes. Each table case sends one row through both functions, so the
 * differences in escaping stand side by side. The tests after the table cover several rows, the
 * titles, and no rows at all.
 */
#include "core/find/RowExport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ExportCase {
    const char* name;
    std::vector<std::string> cells;
    std::string copied;
    std::string csv;
};

class RowExportOfOneRow : public testing::TestWithParam<ExportCase> {};

TEST_P(RowExportOfOneRow, AsTheCaseSays) {
    const ExportCase& c = GetParam();
    EXPECT_EQ(CopyText({c.cells}), c.copied);
    // One title does for rows of one, two or three cells, since titles and cells are not matched
    // in number.
    EXPECT_EQ(CsvText({"T"}, {c.cells}), "T\r\n" + c.csv);
}

// Copied text turns each tab, CR and LF inside a cell into a blank, so "a\tb\r\nc" becomes "a b
// c" with two blanks for the CR LF. CSV keeps them and quotes a cell for a comma, a quote or a
// line break, but not for a tab alone, as LeadingTab shows. The apostrophe goes in before the
// quoting and so ends up inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowExportOfOneRow,
    testing::Values(
        ExportCase{"PlainCells", {"Jan 1", "gw", "DROP"}, "Jan 1\tgw\tDROP\n", "Jan 1,gw,DROP\r\n"},
        ExportCase{"EmptyCells", {"", "", ""}, "\t\t\n", ",,\r\n"},
        ExportCase{
            "TabsAndBreaksInACell", {"a\tb\r\nc", "d"}, "a b  c\td\n", "\"a\tb\r\nc\",d\r\n"},
        ExportCase{"CommaQuoted", {"SRC=1,2", "x"}, "SRC=1,2\tx\n", "\"SRC=1,2\",x\r\n"},
        ExportCase{"QuotesDoubled", {"say \"hi\""}, "say \"hi\"\n", "\"say \"\"hi\"\"\"\r\n"},
        // Code page 1252 bytes become UTF-8: é, and the euro sign of byte 0x80.
        ExportCase{"Cp1252ToUtf8",
                   {"\xE9t\xE9", "5\x80"},
                   "\xC3\xA9t\xC3\xA9\t5\xE2\x82\xAC\n",
                   "\xC3\xA9t\xC3\xA9,5\xE2\x82\xAC\r\n"},
        // A spreadsheet would run these as formulas; only the start of a cell counts.
        ExportCase{"Equals",
                   {"=HYPERLINK(\"x\")"},
                   "=HYPERLINK(\"x\")\n",
                   "\"'=HYPERLINK(\"\"x\"\")\"\r\n"},
        ExportCase{"Plus", {"+1"}, "+1\n", "'+1\r\n"},
        ExportCase{"Minus", {"-2+3"}, "-2+3\n", "'-2+3\r\n"},
        ExportCase{"At", {"@SUM(A1)"}, "@SUM(A1)\n", "'@SUM(A1)\r\n"},
        ExportCase{"LeadingTab", {"\t=1"}, " =1\n", "'\t=1\r\n"},
        ExportCase{"LeadingCarriageReturn", {"\r=1"}, " =1\n", "\"'\r=1\"\r\n"},
        ExportCase{"FormulaSignLater", {"a=b", "x-1"}, "a=b\tx-1\n", "a=b,x-1\r\n"}),
    [](const testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

TEST(RowExport, RowsFollowInOrderUnderTheTitles) {
    const Rows rows = {{"t1", "h1", "m1"}, {"t2", "h2", "m2"}};
    EXPECT_EQ(CopyText(rows), "t1\th1\tm1\nt2\th2\tm2\n");
    // Titles are converted like cells: the byte E9 comes out as C3 A9.
    EXPECT_EQ(CsvText({"Time", "Host", "Gravit\xE9"}, rows),
              "Time,Host,Gravit\xC3\xA9\r\nt1,h1,m1\r\nt2,h2,m2\r\n");
}

TEST(RowExport, NoRowsMakeNoTextButTheTitles) {
    EXPECT_EQ(CopyText({}), "");
    EXPECT_EQ(CsvText({"Time", "Message"}, {}), "Time,Message\r\n");
}

}  // namespace
