#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/types/LogCategory.h"

// Where a line rule looks for its pattern.
enum class RuleField { Message, Host, Either };

// A line matches: its pattern in the chosen field, and every filter that is set.
struct LineCondition {
    std::string pattern;  // a piece of text (any case) or a regular expression
    bool regex = false;
    RuleField field = RuleField::Message;
    std::optional<std::string> router;       // the router's address; none = every router
    std::optional<LogCategory> category;     // the page it was filed in; none = any line
    std::optional<int32_t> severityAtLeast;  // 0 (emergency) .. 7 (debug); lower is worse

    bool operator==(const LineCondition&) const = default;
};
