#pragma once

#include <ctime>

// A second as calendar fields, in UTC or in the local time zone, on either system's
// thread-safe call.
inline std::tm UtcCalendar(std::time_t second) {
    std::tm fields{};
#ifdef _WIN32
    gmtime_s(&fields, &second);
#else
    gmtime_r(&second, &fields);
#endif
    return fields;
}

inline std::tm LocalCalendar(std::time_t second) {
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &second);
#else
    localtime_r(&second, &fields);
#endif
    return fields;
}
