#pragma once

#include <cstdint>
#include <ctime>

// Milliseconds since the epoch of a local wall-clock time, so that the tests hold in any
// time zone.
inline int64_t LocalMs(int year, int month, int day, int hour, int minute, int second,
                       int milliseconds = 0) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local)) * 1000 + milliseconds;
}
