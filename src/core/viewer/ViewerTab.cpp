/*
 * Reads a log line's priority field in two ways, one lenient and one strict. ReadPriority passes
 * over blanks, a sign and trailing bytes to get a number that ViewerTabOfPriority can split into
 * facility and severity, while SeverityOfPriorityField takes bare digits alone. A field of a blank
 * and "14" is therefore the number 14 to the first and no severity to the last.
 */
#include "core/viewer/ViewerTab.h"

#include <algorithm>
#include <limits>

#include "core/store/Classification.h"
#include "core/types/LogCategory.h"

namespace {

constexpr int64_t kClampHigh = std::numeric_limits<int32_t>::max();
constexpr int64_t kClampLow = std::numeric_limits<int32_t>::min();

// The blanks the C library skips in the "C" locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int64_t ReadPriority(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && IsDigit(field[i]); ++i) {
        // Once past the 32-bit range the value stops growing, so no run of digits, however long,
        // can overflow 64 bits.
        if (value <= kClampHigh) value = value * 10 + (field[i] - '0');
    }
    if (negative) return value > -kClampLow ? kClampLow : -value;
    return value > kClampHigh ? kClampHigh : value;
}

int ViewerTabOfPriority(int64_t priority) {
    // A negative number read as unsigned is far beyond every facility.
    if (priority < 0) return -1;
    // Priority 14 splits into facility 1 and severity 6.
    const int64_t facility = priority >> 3;
    // Capped before narrowing, or a huge facility could wrap round to a small, valid one.
    if (!IsLogFacility(static_cast<int>(std::min<int64_t>(facility, kClampHigh)))) return -1;
    const int severity = static_cast<int>(priority & 7);
    if (DestinationOf(static_cast<int>(facility), severity) != Destination::Log) return -1;
    return static_cast<int>(CategoryOfFacility(static_cast<int>(facility)));
}

std::optional<int> SeverityOfPriorityField(std::string_view field) {
    // Three digits hold the highest priority; more would be a number of another kind.
    if (field.empty() || field.size() > 3) return std::nullopt;
    int priority = 0;
    for (const char c : field) {
        if (!IsDigit(c)) return std::nullopt;
        priority = priority * 10 + (c - '0');
    }
    // Facility 23 times 8, plus severity 7.
    constexpr int kHighestPriority = 191;
    if (priority > kHighestPriority) return std::nullopt;
    return priority & 7;
}
