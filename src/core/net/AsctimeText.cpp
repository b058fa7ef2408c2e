#include "core/net/AsctimeText.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string FormatAsctime(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is not negative before 1970 either: one
    // second before 1970 gives Dec 31 1969, 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[64];
    // The day is padded to three columns, which also separates it from the month.
    std::snprintf(
        text, sizeof text, "%s %s%3u %02d:%02d:%02d %d\n", kWeekdays[weekday{day}.c_encoding()],
        kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(date.year()));
    return text;
}

bool IsShowableTime(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    constexpr sys_seconds kFirst = sys_days{year{1} / January / 1};
    // This end is exclusive, so the last second of 9999 still counts.
    constexpr sys_seconds kPastLast = sys_days{year{10000} / January / 1};
    return time >= kFirst && time < kPastLast;
}
