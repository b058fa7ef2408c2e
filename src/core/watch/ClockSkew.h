#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The header time's offset from the receive time (local time zone), ignoring the year and
// its turn; none when the header time cannot be read. The header is the BSD syslog one,
// "Mmm dd hh:mm:ss" with a space-padded day; it is placed in whichever of the receive time's
// year, the one before or the one after puts it closest to the receive time, so a line stamped
// just before midnight on 31 December and received just after is a few seconds off, not a
// year. A day the chosen year's month does not have ("Feb 29" outside a leap year) reads as
// none. + means the router's clock is ahead, in seconds rounded to the nearest.
std::optional<int64_t> HeaderClockSkewSeconds(std::string_view headerTime, int64_t receivedMs);

// The same for a line that carries its stamp in full (year, fraction and zone): no year to
// guess and no zone to assume. None when the stamp cannot be read.
std::optional<int64_t> StampClockSkewSeconds(std::string_view stamp, int64_t receivedMs);
