/*
 * Tests a substring search that ignores case by the rules of code page 1252. A table of pairs
 * checks Matches, and random texts compare FindAll and Matches with a plain search written here,
 * SlowFindAll, which relies on SameLetter for its idea of equal letters. The remaining tests fix
 * what random rounds would not show by themselves: the limit, appending to a filled list, the
 * empty piece, a late match in a long line, and clones.
 */
#include "core/find/SubstringMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MatchCase {
    const char* name;
    std::string piece;
    std::string text;
    bool matches;
};

class SubstringMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(SubstringMatches, AsTheCaseSays) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(SubstringMatcher(c.piece).Matches(c.text), c.matches);
}

// Many letters differ from their capital by 0x20, but so do pairs that are no letters: "@" and "`"
// are 0x40 and 0x60, the signs × and ÷ are D7 and F7, and ß and ÿ are DF and FF. Folding by that
// one bit would wrongly match them all. ZeroBytes gives its lengths, 3 and 7, because a string
// built from the literal alone would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstringMatches,
    testing::Values(
        MatchCase{"AsciiUpperFindsLower", "DROP", "fw: drop in=eth0", true},
        MatchCase{"AsciiLowerFindsMixed", "drop", "fw: DrOp in=eth0", true},
        MatchCase{"AccentedCapitalFindsSmall", "\xC9T\xC9", "l'\xE9t\xE9", true},  // ÉTÉ été
        MatchCase{"AccentedSmallFindsCapital", "\xE0\xFE", "\xC0\xDE", true},      // àþ ÀÞ
        MatchCase{"SCaron", "\x8A", "\x9A", true},                                 // Š š
        MatchCase{"OELigature", "\x9C", "\x8C", true},                             // œ Œ
        MatchCase{"ZCaron", "\x8E", "\x9E", true},                                 // Ž ž
        MatchCase{"YDiaeresis", "\xFF", "\x9F", true},                             // ÿ Ÿ
        MatchCase{"TimesIsNoLetter", "\xD7", "\xF7", false},                       // × ÷
        MatchCase{"DivideIsNoLetter", "\xF7", "\xD7", false},
        MatchCase{"SharpSHasNoCapital", "\xDF", "\xFF", false},  // ß is not ÿ
        MatchCase{"NonLettersDifferingBy20", "@", "`", false},
        MatchCase{"BracketIsNotBrace", "[", "{", false},
        MatchCase{"AtTheStart", "jan", "Jan  1 00:00:00", true},
        MatchCase{"AtTheEnd", "port=80", "DST=10.0.0.1 PORT=80", true},
        MatchCase{"TheWholeText", "abc", "ABC", true},
        MatchCase{"LongerThanTheText", "abcd", "abc", false},
        MatchCase{"CutAtTheEnd", "PORT=80", "DST=10.0.0.1 PORT=8", false},
        MatchCase{"OverlappingCandidates", "aab", "aaab", true},
        MatchCase{"RepeatsBeforeTheMatch", "aaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaab", true},
        MatchCase{"NearMissesOnly", "aaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaa", false},
        MatchCase{"ZeroBytes", std::string("a\0b", 3), std::string("xxA\0Bxx", 7), true},
        MatchCase{"EmptyPieceInEmptyText", "", "", true},
        MatchCase{"EmptyPieceInText", "", "anything", true},
        MatchCase{"PieceInEmptyText", "a", "", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// Whether two bytes are the same letter in code page 1252, listed here pair by pair.
bool SameLetter(unsigned char a, unsigned char b) {
    if (a == b) return true;
    // Puts the smaller byte first, so the rules below need to look at one order only.
    const auto [lower, upper] = std::minmax(a, b);
    // The range matters as much as the distance: "A" and "a" are 0x41 and 0x61, while "[" and "{"
    // are also 0x20 apart.
    if (upper - lower == 0x20 && lower >= 'A' && lower <= 'Z') return true;
    // C0 to DE pair with E0 to FE, apart from D7 with F7. DF lies just outside the range, which
    // keeps ß from equalling ÿ.
    if (upper - lower == 0x20 && lower >= 0xC0 && lower <= 0xDE && lower != 0xD7) return true;
    // Pairs at other distances, such as 0x10 for 8A and 9A or 0x60 for 9F and FF. Each has its
    // smaller byte first, as the comparison below needs.
    const std::vector<std::pair<unsigned char, unsigned char>> others = {
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const auto& pair : others) {
        if (pair == std::pair(lower, upper)) return true;
    }
    return false;
}

// The leftmost matches that do not overlap, found the slow way.
std::vector<TextMatch> SlowFindAll(const std::string& piece, const std::string& text) {
    std::vector<TextMatch> found;
    // An empty piece would match everywhere and move on by 0 for good, so it is kept out of the
    // loop. The sum on the left avoids text.size() - piece.size(), which would wrap round for a
    // text shorter than the piece.
    for (size_t at = 0; !piece.empty() && at + piece.size() <= text.size();) {
        bool here = true;
        for (size_t i = 0; i < piece.size() && here; ++i) {
            here = SameLetter(static_cast<unsigned char>(piece[i]),
                              static_cast<unsigned char>(text[at + i]));
        }
        if (here) {
            found.push_back({at, at + piece.size()});
            // Going on behind the match is what keeps results from overlapping; a miss moves on by
            // one place only.
            at += piece.size();
        } else {
            ++at;
        }
    }
    return found;
}

// The scan compares eight places at a time and marks candidates by a byte trick that also
// marks some wrong places; texts over a few letters in both cases, with bytes one apart
// from them (which that trick can confuse), find what the slow way finds.
TEST(SubstringMatcher, FindsWhatASlowSearchFinds) {
    // Only thirteen characters, so that short pieces turn up often. C9 with E9 and 8A with 9A are
    // pairs of one letter; D7 with F7 looks like one and is not.
    const std::string alphabet = "aAbB\x01\x02\xE9\xC9\x9A\x8A\xD7\xF7 ";
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(1252);
    auto randomText = [&](size_t length) {
        std::string text(length, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        // Pieces of 1 to 4 bytes and texts of 0 to 39 include texts shorter than the piece and
        // lengths that are no multiple of eight.
        const std::string piece = randomText(1 + random() % 4);
        const std::string text = randomText(random() % 40);
        std::vector<TextMatch> found;
        // At most 39 matches fit in such a text, so the limit of 1000 never cuts the result short.
        SubstringMatcher(piece).FindAll(text, found, 1000);
        ASSERT_EQ(found, SlowFindAll(piece, text)) << "piece " << piece << " text " << text;
        ASSERT_EQ(SubstringMatcher(piece).Matches(text), !found.empty());
    }
}

TEST(SubstringMatcher, FindAllStopsAtTheLimitAndAppends) {
    // The entry already in the list stays and does not count towards the limit: two more are
    // added, although the text holds four matches.
    std::vector<TextMatch> found = {{100, 101}};
    SubstringMatcher("ab").FindAll("ab AB ab ab", found, 2);
    EXPECT_EQ(found, (std::vector<TextMatch>{{100, 101}, {0, 2}, {3, 5}}));
}

TEST(SubstringMatcher, FindAllDoesNotOverlapMatches) {
    std::vector<TextMatch> found;
    SubstringMatcher("aa").FindAll("aaaaa", found, 10);
    EXPECT_EQ(found, (std::vector<TextMatch>{{0, 2}, {2, 4}}));
}

// Matches finds an empty piece in any text, as the table says, but there is nothing to mark, so
// FindAll adds no empty ranges.
TEST(SubstringMatcher, AnEmptyPieceMarksNothing) {
    std::vector<TextMatch> found;
    SubstringMatcher("").FindAll("some text", found, 10);
    EXPECT_TRUE(found.empty());
}

TEST(SubstringMatcher, AMatchPastTheFirstWordsIsFoundInALongLine) {
    std::string line(5000, 'x');
    // Four bytes replace four, so the line keeps its 5000 bytes and the match ends at 4994, six
    // bytes before the end.
    line.replace(4990, 4, "DrOp");
    std::vector<TextMatch> found;
    SubstringMatcher("drop").FindAll(line, found, 10);
    EXPECT_EQ(found, (std::vector<TextMatch>{{4990, 4994}}));
}

TEST(SubstringMatcher, ACloneFindsTheSamePiece) {
    std::unique_ptr<ITextMatcher> clone;
    {
        const SubstringMatcher original("Drop");
        // The original is gone after this block, so the clone must hold the piece itself and not
        // refer to the original's.
        clone = original.Clone();
    }
    EXPECT_TRUE(clone->Matches("fw DROP"));
    EXPECT_FALSE(clone->Matches("fw ACCEPT"));
}

}  // namespace
