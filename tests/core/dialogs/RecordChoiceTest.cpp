/*
 * Checks how the texts typed for days, hours and minutes become a recording limit in minutes, and
 * what a confirmed choice holds. Take reads one box, keeps its number and returns the text to
 * show; Confirm joins the three kept numbers with a file name and two switches into Result.
 * Figures therefore have to be taken before Confirm. Result outlives both a Reset and a refused
 * Confirm, so the tests read it after each to see the last accepted choice.
 */
#include "core/dialogs/RecordChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TimeField = RecordChoice::TimeField;

struct TimeBoxCase {
    std::string typed;
    std::string shown;
    int32_t value;
};

class TimeBoxRule : public testing::TestWithParam<TimeBoxCase> {};

TEST_P(TimeBoxRule, LeavingABoxShowsAndKeepsTheNumberItStandsFor) {
    RecordChoice choice;
    choice.Take(TimeField::Hours, "55");  // an earlier figure that every case replaces
    EXPECT_EQ(choice.Take(TimeField::Hours, GetParam().typed), GetParam().shown);
    EXPECT_EQ(choice.Value(TimeField::Hours), GetParam().value);
}

// Up to three digits count as a number and lose their leading zeros. Blanks, signs and letters
// make the whole text 0, so "12a" is not read as 12. "1000" also becomes 0; it is neither cut to
// 100 nor capped at 999.
INSTANTIATE_TEST_SUITE_P(Texts, TimeBoxRule,
                         testing::Values(TimeBoxCase{"007", "7", 7}, TimeBoxCase{"", "0", 0},
                                         TimeBoxCase{"999", "999", 999}, TimeBoxCase{"12a", "0", 0},
                                         TimeBoxCase{" 5", "0", 0}, TimeBoxCase{"-1", "0", 0},
                                         TimeBoxCase{"+1", "0", 0}, TimeBoxCase{"1000", "0", 0}));

TEST(RecordChoiceTest, EachBoxFillsItsOwnFigure) {
    RecordChoice choice;
    choice.Take(TimeField::Days, "1");
    choice.Take(TimeField::Hours, "2");
    choice.Take(TimeField::Minutes, "30");
    EXPECT_EQ(choice.Value(TimeField::Days), 1);
    EXPECT_EQ(choice.Value(TimeField::Hours), 2);
    EXPECT_EQ(choice.Value(TimeField::Minutes), 30);
}

struct ResultCase {
    // Becomes part of the test's name, so it has to be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    bool saveDataOnly;
    bool noLimit;
    const char* days;
    const char* hours;
    const char* minutes;
    bool timeLimited;
    int32_t limitMinutes;
};

class RecordResultTable : public testing::TestWithParam<ResultCase> {};

TEST_P(RecordResultTable, OkGivesTheModeAndLimit) {
    const ResultCase& c = GetParam();
    RecordChoice choice;
    choice.Take(TimeField::Days, c.days);
    choice.Take(TimeField::Hours, c.hours);
    choice.Take(TimeField::Minutes, c.minutes);
    // The name starts with a blank and holds another, so trimming or splitting it would show in
    // the result.
    ASSERT_TRUE(choice.Confirm(" /tmp/a b.log", c.saveDataOnly, c.noLimit));
    EXPECT_EQ(choice.Result().fileName, " /tmp/a b.log");
    EXPECT_EQ(choice.Result().saveDataOnly, c.saveDataOnly);
    EXPECT_EQ(choice.Result().timeLimited, c.timeLimited);
    EXPECT_EQ(choice.Result().limitMinutes, c.limitMinutes);
}

// The limit is days * 1440 + hours * 60 + minutes: 1, 2 and 30 give 1440 + 120 + 30 = 1590. Hours
// and minutes may exceed their unit, so 30 hours and 90 minutes give 1800 + 90 = 1890. Three times
// 999 gives 1499499, well inside int32_t. Either switch alone drops the limit to 0, whatever the
// figures say.
INSTANTIATE_TEST_SUITE_P(
    Modes, RecordResultTable,
    testing::Values(ResultCase{"DayHoursMinutes", false, false, "1", "2", "30", true, 1590},
                    ResultCase{"Largest", false, false, "999", "999", "999", true, 1499499},
                    ResultCase{"HoursAndMinutesOverflowTheirUnit", false, false, "0", "30", "90",
                               true, 1890},
                    ResultCase{"OneMinute", false, false, "", "0", "001", true, 1},
                    ResultCase{"NoLimitWithZeroFigures", false, true, "", "0", "0", false, 0},
                    ResultCase{"SaveOnlyWithZeroFigures", true, false, "", "0", "0", false, 0},
                    ResultCase{"NoLimitIgnoresFigures", false, true, "1", "2", "3", false, 0},
                    ResultCase{"SaveOnlyIgnoresFigures", true, false, "1", "2", "3", false, 0}),
    [](const testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

TEST(RecordChoiceTest, ResetClearsTheFiguresButKeepsTheLastResult) {
    RecordChoice choice;
    choice.Take(TimeField::Days, "2");
    ASSERT_TRUE(choice.Confirm("first.log", false, false));
    choice.Reset();
    EXPECT_EQ(choice.Value(TimeField::Days), 0);
    EXPECT_EQ(choice.Result().fileName, "first.log");
    // 2 days * 1440 minutes, worked out at Confirm and so untouched by the Reset.
    EXPECT_EQ(choice.Result().limitMinutes, 2880);
}

// The store would record without end, which is not what the unticked box asked for.
TEST(RecordChoiceTest, ALimitOfNoTimeIsRefusedAndTheLastResultKept) {
    RecordChoice choice;
    choice.Take(TimeField::Hours, "3");
    ASSERT_TRUE(choice.Confirm("first.log", false, false));
    // All three boxes must be zero for the refusal; one figure left over would make a valid limit.
    // The 180 expected below is the 3 hours of the first Confirm.
    for (const TimeField field : {TimeField::Days, TimeField::Hours, TimeField::Minutes}) {
        choice.Take(field, "000");
    }
    EXPECT_FALSE(choice.Confirm("second.log", false, false));
    EXPECT_EQ(choice.Result().fileName, "first.log");
    EXPECT_TRUE(choice.Result().timeLimited);
    EXPECT_EQ(choice.Result().limitMinutes, 180);
}

}  // namespace
