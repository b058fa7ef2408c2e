/*
 * Pins down which texts parse as a list of relay addresses and how the parsed list is used. A
 * table of texts goes through Parse, which yields either a list or the entry that spoiled the
 * text; one bad entry rejects the whole text. A separate test takes a parsed list on to Format and
 * Contains.
 */
#include "core/settings/TrustedRelayList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ParseCase {
    const char* name;
    std::string text;
    std::optional<std::vector<std::string>> addresses;  // absent: malformed
    std::string malformed;
};

class TrustedRelayListParse : public testing::TestWithParam<ParseCase> {};

TEST_P(TrustedRelayListParse, AcceptsOnlyCanonicalAddresses) {
    const TrustedRelayParseResult result = TrustedRelayList::Parse(GetParam().text);
    // Must be an ASSERT: it ends the test when only one side has a value, so both optionals can be
    // dereferenced below.
    ASSERT_EQ(result.list.has_value(), GetParam().addresses.has_value());
    if (result.list) {
        EXPECT_EQ(result.list->Addresses(), *GetParam().addresses);
    } else {
        EXPECT_EQ(result.malformed, GetParam().malformed);
    }
}

using Addresses = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    TrustedRelayTexts, TrustedRelayListParse,
    testing::Values(ParseCase{"Empty", "", Addresses{}, ""},
                    ParseCase{"Blank", " \t", Addresses{}, ""},
                    ParseCase{"One", "192.168.1.1", Addresses{"192.168.1.1"}, ""},
                    ParseCase{"BlanksAroundEntries", " 10.0.0.1 ,\t0.0.0.0,255.255.255.255 ",
                              Addresses{"10.0.0.1", "0.0.0.0", "255.255.255.255"}, ""},
                    ParseCase{"SecondBad", "10.0.0.1, 10.0.0.256", std::nullopt, "10.0.0.256"},
                    ParseCase{"LeadingZero", "10.0.0.01", std::nullopt, "10.0.0.01"},
                    ParseCase{"ThreeParts", "10.0.1", std::nullopt, "10.0.1"},
                    ParseCase{"FiveParts", "10.0.0.1.5", std::nullopt, "10.0.0.1.5"},
                    ParseCase{"Sign", "+10.0.0.1", std::nullopt, "+10.0.0.1"},
                    ParseCase{"HostName", "router.lan", std::nullopt, "router.lan"},
                    ParseCase{"BlankInsteadOfComma", "10.0.0.1 10.0.0.2", std::nullopt,
                              "10.0.0.1 10.0.0.2"},
                    ParseCase{"EmptyEntry", "10.0.0.1,,10.0.0.2", std::nullopt, ""},
                    ParseCase{"TrailingComma", "10.0.0.1,", std::nullopt, ""}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(TrustedRelayListUse, FormatsAsStoredAndMatchesWholeAddresses) {
    const TrustedRelayParseResult result = TrustedRelayList::Parse(" 10.0.0.1 , 10.0.0.2");
    ASSERT_TRUE(result.list);
    EXPECT_EQ(result.list->Format(), "10.0.0.1,10.0.0.2");
    EXPECT_TRUE(result.list->Contains("10.0.0.2"));
    // Neither a longer address that begins with a listed one nor the mere beginning of one may
    // match.
    EXPECT_FALSE(result.list->Contains("10.0.0.20"));
    EXPECT_FALSE(result.list->Contains("10.0.0."));
    EXPECT_FALSE(TrustedRelayList().Contains(""));
}

}  // namespace
