/*
 * Checks the text form of a silent spell, router or range, start and length parted by colons, and
 * which routers and moments it covers.
 */
#include "SilentSpell.h"

#include <gtest/gtest.h>

namespace {

TEST(SilentSpellTest, ReadsOneRouterOrARange) {
    struct Case {
        const char* text;
        int first;
        int last;
        double after;
        double length;
    };
    const Case cases[] = {
        {"3:30:60", 3, 3, 30, 60},
        {"0-2:0:5.5", 0, 2, 0, 5.5},
        {"10-254:1.5:1e3", 10, 254, 1.5, 1000},
    };
    for (const Case& c : cases) {
        const std::optional<SilentSpell> spell = SilentSpell::Parse(c.text);
        ASSERT_TRUE(spell) << c.text;
        EXPECT_EQ(spell->firstRouter, c.first) << c.text;
        EXPECT_EQ(spell->lastRouter, c.last) << c.text;
        EXPECT_DOUBLE_EQ(spell->after, c.after) << c.text;
        EXPECT_DOUBLE_EQ(spell->length, c.length) << c.text;
    }
}

TEST(SilentSpellTest, RefusesWhatIsNotASpell) {
    // The near misses mark the limits: router 254 is accepted above but 255 is not, and a start of
    // 0 is fine but a length of 0 is not. Blanks, trailing letters and nan are refused too.
    for (const char* text :
         {"", "3", "3:30", "3:30:", ":30:60", "3:30:0", "3:-1:60", "3:30:-5", "2-1:0:5", "-1:0:5",
          "1-:0:5", "255:0:5", "a:1:2", "3:30:60:9", "3 :30:60", "3:3x:60", "3:30:nan"}) {
        EXPECT_FALSE(SilentSpell::Parse(text)) << '"' << text << '"';
    }
}

TEST(SilentSpellTest, CoversItsRoutersFromItsStartToJustBeforeItsEnd) {
    // The spell runs from 30 to 30 + 60 = 90 seconds with the end left out, so 89.99 is covered
    // and 90 is not. Routers 2 and 4 both belong to it.
    const SilentSpell spell{2, 4, 30, 60};
    struct Case {
        int router;
        double seconds;
        bool covered;
    };
    const Case cases[] = {
        {2, 29.99, false}, {2, 30, true},  {3, 60, true},  {4, 89.99, true},
        {4, 90, false},    {1, 45, false}, {5, 45, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spell.Covers(c.router, c.seconds), c.covered) << c.router << " " << c.seconds;
    }
}

}  // namespace
