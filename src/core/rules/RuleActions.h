#pragma once

#include <optional>
#include <string>
#include <vector>

// What a rule does when it fires. None of them set: the rule only counts its matches.
struct RuleActions {
    bool notify = false;
    bool sound = false;                    // the notification asks for a sound
    std::optional<std::string> highlight;  // "#rrggbb" for the matching rows
    // A program and its arguments exactly as the user gave them; run without a shell.
    std::vector<std::string> program;

    bool operator==(const RuleActions&) const = default;
};
