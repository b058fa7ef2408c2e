#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "core/rules/StatusCondition.h"
#include "core/types/RouterStatus.h"

// Follows one status rule across the reports of every router, so that the rule fires when
// its condition starts and says once when it ends, not at every report in between.
class StatusRuleWatch {
  public:
    enum class Change { None, Started, Ended };

    explicit StatusRuleWatch(StatusCondition condition) : condition(std::move(condition)) {}

    // The router's newest status, merged from its reports.
    Change Update(const std::string& router, const RouterStatus& status);
    bool Holds(const std::string& router) const;

  private:
    struct RouterState {
        bool holds = false;
        std::string wanAddress;
    };
    // Whether the condition holds now; nothing when the report does not say.
    std::optional<bool> HoldsNow(const RouterStatus& status, const RouterState& before) const;

    StatusCondition condition;
    std::unordered_map<std::string, RouterState> routers;
};
