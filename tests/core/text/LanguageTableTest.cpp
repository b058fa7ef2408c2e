/*
 * Checks how a language file is parsed into keys and bracketed texts, and how a text is looked up
 * by key. Parse appends the usable lines of a buffer in file order and drops the others; GetText
 * returns the text of the first entry that begins with the key, whatever the case, or "####".
 * Since the first match wins, the order of lines in a file is part of its meaning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/LanguageTable.h"

namespace {

LanguageTable TableOf(const std::string& bytes) {
    LanguageTable table;
    table.Parse(bytes.data(), bytes.size());
    return table;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
};

class LanguageTableParse : public testing::TestWithParam<ParseCase> {};

TEST_P(LanguageTableParse, StoresKeyAndBracketedText) {
    EXPECT_EQ(TableOf(GetParam().bytes).Entries(), GetParam().entries);
}

// Makes a line of exactly kMaxLineLength bytes; with one more x the line is skipped.
const std::string kLongText(LanguageTable::kMaxLineLength - 5, 'x');  // "AB [" + text + "]"

// The key ends at a blank, a tab or a high byte, and the text runs from the last "[" to the last
// "]" of the line, key included: "Key[x] " has the key "Key[x]" and the text "x", stored as
// "Key[x][x]". A carriage return or line feed alone ends no line, so "A1 [x]\nB1 [y]" is one line
// with key A1 and text y.
INSTANTIATE_TEST_SUITE_P(
    LanguageLines, LanguageTableParse,
    testing::Values(
        ParseCase{"TabsBetweenKeyAndText", "Btn_Cancel\t\t\t[Cancel]", {"Btn_Cancel[Cancel]"}},
        ParseCase{"EmptyBuffer", "", {}},
        ParseCase{"FileOrderKept", "B_2 [two]\r\nA_1 [one]\r\n", {"B_2[two]", "A_1[one]"}},
        ParseCase{"CommentsAndBlankLinesSkipped",
                  "; SysLog language file\r\n; \r\n\r\n;Log Page\r\nLog [Controls]\r\n",
                  {"Log[Controls]"}},
        ParseCase{"OneCharacterKeySkipped", "A [x]\r\nAB [y]", {"AB[y]"}},
        ParseCase{"KeyRunningToLineEndSkipped", "Key[x]\r\nKey[x] \r\n", {"Key[x][x]"}},
        ParseCase{"NoBracketPairSkipped", "Key text\r\nKey [text\r\nKey text]", {}},
        ParseCase{"CloseBeforeOpenSkipped", "Key ]text[", {}},
        ParseCase{"LastOpenBracketStartsText", "Key [a[b]", {"Key[b]"}},
        ParseCase{"InnerCloseBracketKept", "Key [a]b]", {"Key[a]b]"}},
        ParseCase{"LeadingBlanksAndTrailingBytesIgnored", " \t Key\t[x] tail ", {"Key[x]"}},
        ParseCase{"LoneLineFeedIsNoBreak", "A1 [x]\nB1 [y]", {"A1[y]"}},
        ParseCase{"LoneCarriageReturnIsNoBreak", "A1 [x]\rB1 [y]\r\n", {"A1[y]"}},
        ParseCase{"LastLineWithoutLineEnd", "A1 [x]\r\nB1 [y]", {"A1[x]", "B1[y]"}},
        ParseCase{"HighByteEndsKey", "Cl\xE9 [x]\r\n\xE9t\xE9 [y]", {"Cl[x]"}},
        ParseCase{"HighBytesInTextKept",
                  "Language [Fran\xE7"
                  "ais]",
                  {"Language[Fran\xE7"
                   "ais]"}},
        ParseCase{"LineAtLengthLimitKept", "AB [" + kLongText + "]", {"AB[" + kLongText + "]"}},
        ParseCase{"LongerLineSkippedNextKept", "AB [" + kLongText + "x]\r\nCD [y]", {"CD[y]"}},
        ParseCase{
            "VeryLongUnbrokenLineSkipped", std::string(100000, '[') + "\r\nCD [y]", {"CD[y]"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(LanguageTableParseAppend, SecondBufferAddsBehindFirst) {
    LanguageTable table = TableOf("A1 [x]\r\n");
    const std::string more = "B1 [y]\r\n";
    table.Parse(more.data(), more.size());
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"A1[x]", "B1[y]"}));
}

struct LookupCase {
    const char* key;
    const char* text;
};

class LanguageTableLookup : public testing::TestWithParam<LookupCase> {
  protected:
    static const LanguageTable& Table() {
        // Built on first use and shared by the cases, which cannot change it.
        static const LanguageTable table = TableOf(
            "First [one]\r\nDHCP_Client [Dynamic]\r\nDHCP_Server [DHCP Server:]\r\n"
            "Log [Controls]\r\nMask [Subnet Mask:]\r\nSD_TITLE [Record Data]\r\n"
            "Odd [a]b]\r\nLog_Time [Time]\r\n");
        return table;
    }
};

TEST_P(LanguageTableLookup, FindsFirstEntryBeginningWithKey) {
    EXPECT_EQ(Table().GetText(GetParam().key), GetParam().text);
}

// "DHCP_" begins two entries and gets the first, while "DHCP_S" reaches the second. An empty key
// begins every entry and so finds the first. "Odd" gives "a" although Parse kept "a]b": the lookup
// ends the text at the first "]".
INSTANTIATE_TEST_SUITE_P(
    Keys, LanguageTableLookup,
    testing::Values(LookupCase{"Mask", "Subnet Mask:"}, LookupCase{"MASK", "Subnet Mask:"},
                    LookupCase{"mask", "Subnet Mask:"}, LookupCase{"SD_Title", "Record Data"},
                    LookupCase{"DHCP_S", "DHCP Server:"}, LookupCase{"DHCP_", "Dynamic"},
                    LookupCase{"Log", "Controls"}, LookupCase{"Log_", "Time"},
                    LookupCase{"", "one"}, LookupCase{"Odd", "a"}, LookupCase{"MaskLonger", "####"},
                    LookupCase{"NS_SYS_RCVD", "####"}));

// The empty key, which finds the first entry of a filled table, has none to find here.
TEST(LanguageTableLookupEmpty, EveryKeyIsMissing) {
    const LanguageTable table;
    EXPECT_EQ(table.GetText("Language"), "####");
    EXPECT_EQ(table.GetText(""), "####");
}

}  // namespace
