/*
 * Checks that an instant, in seconds since 1970, gives the right wall clock and UTC offset in a
 * given zone. Each row of the table sets its zone, converts through LocalTimeAt and compares both.
 * The rows around a change of summer time come in pairs one second apart.
 */
#include "core/clock/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "TimeZone.h"

namespace {

struct LocalTimeCase {
    const char* name;
    const char* zone;
    std::time_t instant;
    const char* wallClock;
    int32_t utcOffsetSeconds;
};

// GoogleTest finds this overload by its name and shows the case's name where it would otherwise
// print raw bytes.
void PrintTo(const LocalTimeCase& c, std::ostream* os) {
    *os << c.name;
}

// A tm counts years from 1900 and months from 0, hence the two additions.
std::string WallClockText(const std::tm& fields) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

class LocalTimeInZone : public testing::TestWithParam<LocalTimeCase> {};

TEST_P(LocalTimeInZone, GivesWallClockAndItsOffset) {
    const LocalTimeCase& c = GetParam();
    // Asked before the zone is set, so that a runtime without such rules skips the case and does
    // not fail it.
    if (!TimeZone::CanFollowRulesOf(c.zone))
        GTEST_SKIP() << "this C runtime cannot follow the rules of " << c.zone;
    const TimeZone zone(c.zone);
    const std::optional<LocalTime> local = LocalTimeAt(c.instant);
    // The fields are read through the optional below, so an empty one has to end the test here.
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(WallClockText(local->fields), c.wallClock);
    EXPECT_EQ(local->utcOffsetSeconds, c.utcOffsetSeconds);
}

// Summer time in 2026 by the rules of the United States and of the European Union, given
// with the zones: a C runtime that cannot follow rules skips these.
constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";
// In these strings the hours count westward, so CET-1 lies one hour east of UTC. M3.5.0 is the
// last Sunday of March, changing at 2:00 as no time is given; M10.5.0/3 is the last Sunday of
// October at 3:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Offsets count seconds eastward, against the sign in the zone: IST-5:30 gives 19800 and NST+3:30
// gives -12600. From 1772953199 to 1772953200 the eastern clock jumps from 01:59:59 to 03:00:00,
// and the offset from -18000 to -14400.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimeInZone,
    testing::Values(
        LocalTimeCase{"Utc", "UTC0", 1784073600, "2026-07-15 00:00:00", 0},
        LocalTimeCase{"HalfHourEastIntoNextDay", "IST-5:30", 1797367318, "2026-12-16 02:11:58",
                      19800},
        LocalTimeCase{"HalfHourWestIntoLastYear", "NST+3:30", 1767225600, "2025-12-31 20:30:00",
                      -12600},
        LocalTimeCase{"Winter", kCentralEurope, 1768435200, "2026-01-15 01:00:00", 3600},
        LocalTimeCase{"Summer", kCentralEurope, 1784073600, "2026-07-15 02:00:00", 7200},
        LocalTimeCase{"UsBeforeSpringForward", kUsEastern, 1772953199, "2026-03-08 01:59:59",
                      -18000},
        LocalTimeCase{"UsAfterSpringForward", kUsEastern, 1772953200, "2026-03-08 03:00:00",
                      -14400},
        // The hour after falling back is shown twice: only the offset tells which.
        LocalTimeCase{"UsBeforeFallBack", kUsEastern, 1793512799, "2026-11-01 01:59:59", -14400},
        LocalTimeCase{"UsAfterFallBack", kUsEastern, 1793512800, "2026-11-01 01:00:00", -18000},
        LocalTimeCase{"EuBeforeSpringForward", kCentralEurope, 1774745999, "2026-03-29 01:59:59",
                      3600},
        LocalTimeCase{"EuAfterSpringForward", kCentralEurope, 1774746000, "2026-03-29 03:00:00",
                      7200},
        LocalTimeCase{"EuBeforeFallBack", kCentralEurope, 1792889999, "2026-10-25 02:59:59", 7200},
        LocalTimeCase{"EuAfterFallBack", kCentralEurope, 1792890000, "2026-10-25 02:00:00", 3600}),
    [](const testing::TestParamInfo<LocalTimeCase>& info) { return info.param.name; });

}  // namespace
