#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IRegistry.h"

// Where the rules live in the settings: one string value a rule, "Rule1", "Rule2" and on, in
// a key of their own below the monitor's settings, so that an administrator can write them by
// hand and copy them between machines.
class RuleSettings {
  public:
    static constexpr std::string_view kRulesKey = "SOFTWARE\\Halvane\\SysLog\\Rules";

    // The rules' texts in order; none when the key is absent. A value that is not a string
    // is read as its bytes, so that it shows as a broken rule rather than vanishing.
    static std::vector<std::string> Read(const IRegistry& registry);
    // Replaces the stored rules with these; false when the key cannot be made or written.
    static bool Write(IRegistry& registry, const std::vector<std::string>& texts);
};
