#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/rules/Rule.h"

// A rule written as one line of text, so that an administrator can write rules by hand and
// copy them between machines:
//
//   [off] NAME when CONDITION [do ACTION...]
//
//   CONDITION  message|host|either has|matches PATTERN [router ADDRESS] [category PAGE]
//                  [severity LEVEL]
//              status snr-below DB | atten-above DB | adsl-not-up | wan-address-changed |
//                  wan-down | tx-rate-above N | rx-rate-above N   [router ADDRESS]
//              silent FACTOR
//   ACTION     notify | sound | highlight #RRGGBB | run PROGRAM [ARGUMENT...]   (run last)
//   PAGE       firewall | vpn | user-access | call | wan
//   LEVEL      emerg alert crit err warning notice info debug, or 0..7
class RuleText {
  public:
    enum class Problem {
        None,
        OpenQuote,         // a quote is not closed
        NoName,            // the line is empty
        NoCondition,       // no "when" after the name
        UnknownCondition,  // `word` is no condition
        MissingValue,      // `word` needs a value after it
        BadNumber,         // `word` is not a number the rule can use
        UnknownPage,       // `word` is not a page
        UnknownSeverity,   // `word` is not a severity
        BadColour,         // `word` is not #RRGGBB
        UnknownWord,       // `word` is neither a filter nor an action here
        EmptyPattern,      // has or matches with nothing to look for
        NoProgram,         // run with no program
        BadExpression,     // `word` is not a valid regular expression (found by the matcher)
    };

    struct Reading {
        std::optional<Rule> rule;
        Problem problem = Problem::None;
        std::string word;  // the word the problem is about
    };

    static Reading Read(std::string_view text);
    static std::string Write(const Rule& rule);
};
