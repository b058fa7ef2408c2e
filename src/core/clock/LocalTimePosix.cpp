/*
 * Splits an instant with localtime_r, whose tm_gmtoff already counts summer time in.
 */
#include "core/clock/LocalTime.h"

std::optional<LocalTime> LocalTimeAt(std::time_t instant) {
    LocalTime local;
    if (localtime_r(&instant, &local.fields) == nullptr) return std::nullopt;
    local.utcOffsetSeconds = static_cast<int32_t>(local.fields.tm_gmtoff);
    return local;
}
