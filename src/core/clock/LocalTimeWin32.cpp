#include "core/clock/LocalTime.h"

std::optional<LocalTime> LocalTimeAt(std::time_t instant) {
    LocalTime local;
    if (localtime_s(&local.fields, &instant) != 0) return std::nullopt;
    // The runtime keeps no offset with the fields: the wall clock read as if it were UTC is
    // ahead of the instant by it, whether summer time held or not.
    std::tm wallClock = local.fields;
    const std::time_t wallClockAsUtc = _mkgmtime(&wallClock);
    if (wallClockAsUtc == static_cast<std::time_t>(-1)) return std::nullopt;
    local.utcOffsetSeconds = static_cast<int32_t>(wallClockAsUtc - instant);
    return local;
}
