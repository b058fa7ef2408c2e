/*
 * Checks which rows a RowFilter lets through, by a table of single rows, by a filter without a
 * pattern, and by a clone. A filter asks its matcher about time, host and text separately and then
 * shows or hides the row according to its hideMatching flag. CountingMatcher stands in for a real
 * matcher in the clone test, where the number of living matchers tells a deep copy from a shared
 * one.
 */
#include "core/find/RowFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/find/SubstringMatcher.h"

namespace {

struct FilterCase {
    const char* name;
    bool hideMatching;
    const char* time;
    const char* host;
    const char* text;
    bool shows;
};

class RowFilterShows : public testing::TestWithParam<FilterCase> {};

TEST_P(RowFilterShows, AsTheCaseSays) {
    const FilterCase& c = GetParam();
    // With a pattern a row shows when "matches" and hideMatching differ: MatchInText is true
    // against false and shows, HiddenMatch is true against true and does not.
    const RowFilter filter(std::make_shared<SubstringMatcher>("10.0.0.7"), c.hideMatching);
    EXPECT_EQ(filter.Shows(c.time, c.host, c.text), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowFilterShows,
    testing::Values(FilterCase{"MatchInTime", false, "10.0.0.7", "gw", "drop", true},
                    FilterCase{"MatchInHost", false, "Jan 1", "10.0.0.7", "drop", true},
                    FilterCase{"MatchInText", false, "Jan 1", "gw", "DROP SRC=10.0.0.7", true},
                    FilterCase{"NoMatch", false, "Jan 1", "gw", "DROP SRC=10.0.0.8", false},
                    // The pattern does not run on from one field into the next.
                    FilterCase{"AcrossFields", false, "10.0.", "0.7", "", false},
                    FilterCase{"HiddenMatch", true, "Jan 1", "gw", "DROP SRC=10.0.0.7", false},
                    FilterCase{"KeptOther", true, "Jan 1", "gw", "DROP SRC=10.0.0.8", true}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Shows and Matches part ways here: nothing matches without a pattern, yet no row is held back,
// and a clone stays just as inactive.
TEST(RowFilter, WithoutAPatternEveryRowShows) {
    const RowFilter filter;
    EXPECT_FALSE(filter.Active());
    EXPECT_EQ(filter.Matcher(), nullptr);
    EXPECT_TRUE(filter.Shows("", "", ""));
    EXPECT_FALSE(filter.Matches("a", "b", "c"));
    EXPECT_FALSE(filter.Clone().Active());
}

// Counts the matchers alive, to tell a clone's matcher from its original's.
class CountingMatcher : public ITextMatcher {
  public:
    explicit CountingMatcher(std::atomic<int>& alive) : alive(alive) { ++alive; }
    // Clone comes through here. A copy constructor left to the compiler would not count, and the
    // destructors would then take the counter below zero.
    CountingMatcher(const CountingMatcher& other) : ITextMatcher(other), alive(other.alive) {
        ++alive;
    }
    ~CountingMatcher() override { --alive; }
    bool Matches(std::string_view text) const override { return text == "x"; }
    void FindAll(std::string_view, std::vector<TextMatch>&, size_t) const override {}
    std::unique_ptr<ITextMatcher> Clone() const override {
        return std::make_unique<CountingMatcher>(*this);
    }

  private:
    // Refers to the test's own counter, which has to outlive every matcher made with it.
    std::atomic<int>& alive;
};

TEST(RowFilter, ACloneHasAMatcherOfItsOwnThatOutlivesTheOriginal) {
    std::atomic<int> alive = 0;
    // Declared outside the block to outlive the original, and after the counter so that its
    // matcher is destroyed while the counter still exists.
    RowFilter clone;
    {
        const RowFilter original(std::make_shared<CountingMatcher>(alive), true);
        clone = original.Clone();
        // One matcher for each filter; a clone that merely shared the pointer would leave the
        // count at 1.
        EXPECT_EQ(alive, 2);
        EXPECT_NE(clone.Matcher(), original.Matcher());
    }
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(clone.HidesMatching());
    // "x" is the one text CountingMatcher matches, and the hiding flag came along with the clone,
    // so "x" is hidden and "y" shows.
    EXPECT_FALSE(clone.Shows("", "", "x"));
    EXPECT_TRUE(clone.Shows("", "", "y"));
}

}  // namespace
