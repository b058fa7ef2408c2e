/*
 * Checks the difference in whole seconds between the time in a log line's header and the moment
 * the line was received. A table pairs header texts with receive times, and one parameterized test
 * compares each result, including the headers that must give none. Receive times come from LocalMs
 * because the header names no zone and is read as local time.
 */
#include "core/watch/ClockSkew.h"

#include <gtest/gtest.h>

#include <optional>

#include "LocalTime.h"

namespace {

struct SkewCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* header;
    int64_t receivedMs;
    // Header time minus receive time: positive when the header is ahead, nullopt when it is not
    // accepted as a time.
    std::optional<int64_t> expected;
};

void PrintTo(const SkewCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderClockSkew : public testing::TestWithParam<SkewCase> {};

TEST_P(HeaderClockSkew, ComparesHeaderWithReceiveTime) {
    EXPECT_EQ(HeaderClockSkewSeconds(GetParam().header, GetParam().receivedMs),
              GetParam().expected);
}

const int64_t kMarch5 = LocalMs(2026, 3, 5, 10, 0, 0);

// The header has no year, so the one that brings it close to the receive time must be found: "Dec
// 31 23:59:00" received on 1 January 2027 at 00:01:00 belongs to 2026 and gives -120, not nearly a
// year ahead.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderClockSkew,
    testing::Values(SkewCase{"InStep", "Mar  5 10:00:00", kMarch5, 0},
                    SkewCase{"Behind", "Mar  5 09:59:30", kMarch5, -30},
                    SkewCase{"Ahead", "Mar  5 10:02:00", kMarch5, 120},
                    SkewCase{"DaysBehind", "Mar  3 10:00:00", kMarch5, -2 * 86400},
                    SkewCase{"ZeroPaddedDay", "Mar 05 10:00:01", kMarch5, 1},
                    // The header has whole seconds; the receive time's part of one rounds.
                    SkewCase{"RoundsToNearestSecond", "Mar  5 10:00:00",
                             LocalMs(2026, 3, 5, 10, 0, 2, 600), -3},
                    SkewCase{"LastYearsHeaderAfterNewYear", "Dec 31 23:59:00",
                             LocalMs(2027, 1, 1, 0, 1, 0), -120},
                    SkewCase{"NextYearsHeaderBeforeNewYear", "Jan  1 00:01:00",
                             LocalMs(2026, 12, 31, 23, 59, 0), 120},
                    SkewCase{"Feb29InLeapYear", "Feb 29 12:00:00", LocalMs(2028, 2, 29, 12, 0, 5),
                             -5},
                    SkewCase{"Feb29OutsideLeapYear", "Feb 29 12:00:00",
                             LocalMs(2027, 2, 28, 12, 0, 0), std::nullopt},
                    SkewCase{"DayPastMonthEnd", "Apr 31 10:00:00", kMarch5, std::nullopt},
                    SkewCase{"DayZero", "Mar  0 10:00:00", kMarch5, std::nullopt},
                    SkewCase{"Hour24", "Mar  5 24:00:00", kMarch5, std::nullopt},
                    SkewCase{"Minute60", "Mar  5 10:60:00", kMarch5, std::nullopt},
                    SkewCase{"Second60", "Mar  5 10:00:60", kMarch5, std::nullopt},
                    SkewCase{"UnknownMonth", "Mrz  5 10:00:00", kMarch5, std::nullopt},
                    SkewCase{"LowerCaseMonth", "mar  5 10:00:00", kMarch5, std::nullopt},
                    SkewCase{"BlankInHour", "Mar  5  9:00:00", kMarch5, std::nullopt},
                    SkewCase{"NotADigit", "Mar  5 10:0x:00", kMarch5, std::nullopt},
                    SkewCase{"WithYear", "Mar  5 2026 10:00:00", kMarch5, std::nullopt},
                    SkewCase{"Cut", "Mar  5 10:00", kMarch5, std::nullopt},
                    SkewCase{"Empty", "", kMarch5, std::nullopt}),
    [](const testing::TestParamInfo<SkewCase>& info) { return std::string(info.param.name); });

}  // namespace
