#pragma once

#include <string>
#include <variant>

#include "core/rules/LineCondition.h"
#include "core/rules/RuleActions.h"
#include "core/rules/SilenceCondition.h"
#include "core/rules/StatusCondition.h"

using RuleCondition = std::variant<LineCondition, StatusCondition, SilenceCondition>;

// One rule: a name, one condition and what to do when it holds.
struct Rule {
    std::string name;
    bool on = true;
    RuleCondition condition;
    RuleActions actions;

    bool operator==(const Rule&) const = default;
};
