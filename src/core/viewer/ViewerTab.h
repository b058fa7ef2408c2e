#pragma once

#include <cstdint>
#include <string_view>

// A log file's priority field as a number, read like the C library's decimal conversion:
// leading blanks, an optional sign, then digits up to the first other byte. No digits give 0;
// values beyond the 32-bit range are clamped, since no such priority names a tab anyway.
int64_t ReadPriority(std::string_view field);

// The viewer tab (a LogCategory value) of a priority, or -1 for none. The viewer shows only
// the notice and informational lines (severity 5 or 6) of the router facilities 16 to 20, a
// narrower rule than the live pages, which keep every severity.
int ViewerTabOfPriority(int64_t priority);
