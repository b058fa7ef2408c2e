#pragma once

#include <chrono>
#include <string>

// A moment in UTC in the C library's asctime form, line break included:
// "Wed Jun 30 21:49:08 1993\n". Built from the calendar rather than by asctime itself, which
// shares one buffer between callers and is undefined for years past 9999.
std::string FormatAsctime(std::chrono::sys_seconds time);

// True from the year 1 to the year 9999: the times the form above can show. Every lease time
// lies far inside, and adding or taking a lease's length to or from such a time cannot
// overflow.
bool IsShowableTime(std::chrono::sys_seconds time);
