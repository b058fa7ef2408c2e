/*
 * Measures how far a sender's clock is from the time of reception, in whole seconds, positive when
 * the sender is ahead. A header time names no year and no zone, so it is checked against its fixed
 * layout, taken as local time and tried in the year of reception and the years on either side; the
 * nearest result counts. A full stamp needs no such search and is simply subtracted. Text that
 * cannot be read gives none in both cases.
 */
#include "core/watch/ClockSkew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/clock/LocalTime.h"
#include "core/syslog/Rfc5424Line.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Mmm dd hh:mm:ss": the places of the separators and of each number.
constexpr size_t kHeaderLength = 15;
constexpr size_t kDayAt = 4;
constexpr size_t kHourAt = 7;
constexpr size_t kMinuteAt = 10;
constexpr size_t kSecondAt = 13;

struct HeaderFields {
    int month = 0;  // 0 for January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits, or for the day a blank and a digit as well.
std::optional<int> TwoDigitNumber(std::string_view text, size_t at, bool blankPadded) {
    const char tens = text[at];
    const char ones = text[at + 1];
    if (!IsDigit(ones)) return std::nullopt;
    // A day written as a blank and "5" gives 5, just as "05" does.
    if (blankPadded && tens == ' ') return ones - '0';
    if (!IsDigit(tens)) return std::nullopt;
    return (tens - '0') * 10 + (ones - '0');
}

std::optional<HeaderFields> ReadHeaderFields(std::string_view text) {
    // The length is tested first, because everything after it indexes the text without bounds
    // checks.
    if (text.size() != kHeaderLength || text[3] != ' ' || text[6] != ' ' || text[9] != ':' ||
        text[12] != ':') {
        return std::nullopt;
    }
    const auto month = std::find(kMonthNames.begin(), kMonthNames.end(), text.substr(0, 3));
    const std::optional<int> day = TwoDigitNumber(text, kDayAt, true);
    const std::optional<int> hour = TwoDigitNumber(text, kHourAt, false);
    const std::optional<int> minute = TwoDigitNumber(text, kMinuteAt, false);
    const std::optional<int> second = TwoDigitNumber(text, kSecondAt, false);
    if (month == kMonthNames.end() || !day || !hour || !minute || !second) return std::nullopt;
    // Only the day's lower bound can be tested here: whether February has a 29th depends on the
    // year, which is not known yet.
    if (*day < 1 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return HeaderFields{static_cast<int>(month - kMonthNames.begin()), *day, *hour, *minute,
                        *second};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months count from 0, so 1 is February.
    return month == 1 && IsLeapYear(year) ? 29 : kDays[month];
}

// Seconds since the epoch of the header's local time in `year`. A day past the month's end
// rolls into the next month here; the caller refuses it once the year is chosen.
std::optional<int64_t> LocalSeconds(const HeaderFields& header, int year) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = header.month;
    local.tm_mday = header.day;
    local.tm_hour = header.hour;
    local.tm_min = header.minute;
    local.tm_sec = header.second;
    local.tm_isdst = -1;  // whatever daylight saving time held then
    const std::time_t seconds = std::mktime(&local);
    // mktime reports a time it cannot represent as -1.
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(seconds);
}

std::optional<int> LocalYear(int64_t receivedMs) {
    const std::optional<LocalTime> local = LocalTimeAt(static_cast<std::time_t>(receivedMs / 1000));
    if (!local) return std::nullopt;
    return local->fields.tm_year + 1900;
}

}  // namespace

std::optional<int64_t> HeaderClockSkewSeconds(std::string_view headerTime, int64_t receivedMs) {
    const std::optional<HeaderFields> header = ReadHeaderFields(headerTime);
    const std::optional<int> receivedYear = header ? LocalYear(receivedMs) : std::nullopt;
    if (!receivedYear) return std::nullopt;
    std::optional<int64_t> closestOffsetMs;
    int closestYear = *receivedYear;
    // The neighbouring years matter around New Year: "Dec 31 23:59:58" received on January 1 at
    // 00:00:03 is nearly a year ahead in the year of reception, but 5 seconds behind in the year
    // before. A header from a fast clock in late December needs the year after in the same way.
    for (int year = *receivedYear - 1; year <= *receivedYear + 1; ++year) {
        const std::optional<int64_t> seconds = LocalSeconds(*header, year);
        if (!seconds) continue;
        const int64_t offsetMs = *seconds * 1000 - receivedMs;
        // Compared by size without sign, so that a clock behind and a clock ahead are weighed
        // alike.
        if (!closestOffsetMs || std::llabs(offsetMs) < std::llabs(*closestOffsetMs)) {
            closestOffsetMs = offsetMs;
            closestYear = year;
        }
    }
    // Refuses days that mktime rolled over. "Feb 29" received on March 1, 2025 comes closest in
    // 2025, where it was counted as March 1, but that February has 28 days, so the result is none.
    if (!closestOffsetMs || header->day > DaysInMonth(header->month, closestYear)) {
        return std::nullopt;
    }
    // Rounds to the nearest second where an integer division would cut towards zero: -1600 ms
    // gives -2, not -1.
    return std::llround(static_cast<double>(*closestOffsetMs) / 1000.0);
}

std::optional<int64_t> StampClockSkewSeconds(std::string_view stamp, int64_t receivedMs) {
    const std::optional<int64_t> stampMs = Rfc5424StampMs(stamp);
    if (!stampMs) return std::nullopt;
    // The difference is taken in milliseconds and rounded once, so fractions of a second on both
    // sides count.
    return std::llround(static_cast<double>(*stampMs - receivedMs) / 1000.0);
}
