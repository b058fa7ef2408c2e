#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/types/LogCategory.h"

// One time a rule fired: for a line rule the line, for a status rule the values, for the
// silence rule the router's going quiet or coming back.
struct Alert {
    enum class Kind { Line, Status, Silence };

    Kind kind = Kind::Line;
    int64_t timeMs = 0;  // when it fired, ms since the epoch
    size_t rule = 0;     // index in the rule book
    std::string ruleName;
    std::string router;
    std::string what;    // the line's message, or the status values
    bool ended = false;  // a status condition or a silence ended
    // Where the line was filed, so that it can be shown again.
    std::optional<LogCategory> category;
    int64_t lineReceivedMs = 0;  // 0 when the alert is not about a line
};
