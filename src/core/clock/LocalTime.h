#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// An instant as the local time zone (TZ, else the system's) shows it.
struct LocalTime {
    std::tm fields{};
    // How far the local time is ahead of UTC at that instant, summer time included: 3600 for
    // Central European winter time, -16200 for Newfoundland's.
    int32_t utcOffsetSeconds = 0;
};

// None when the C library cannot place the instant (Windows' one only the years 1970 to 3000).
std::optional<LocalTime> LocalTimeAt(std::time_t instant);
