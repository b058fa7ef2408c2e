#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A log file's priority field as a number, read like the C library's decimal conversion:
// leading blanks, an optional sign, then digits up to the first other byte. No digits give 0;
// values beyond the 32-bit range are clamped, since no such priority names a tab anyway.
int64_t ReadPriority(std::string_view field);

// The viewer tab (a LogCategory value) of a priority, or -1 for none. A line shows in the tab
// of the page the live monitor files it on, so that a recording reads back as it was seen.
int ViewerTabOfPriority(int64_t priority);

// The severity of a priority field: its low three bits, when the field is a priority as the
// monitor writes it, a number from 0 to 191 in decimal digits alone; otherwise none.
std::optional<int> SeverityOfPriorityField(std::string_view field);
