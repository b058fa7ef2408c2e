#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/find/TextMatcher.h"
#include "core/rules/Rule.h"
#include "core/rules/RuleText.h"
#include "core/types/LogCategory.h"
#include "core/types/SyslogEntry.h"

// The rules as the settings file holds them, one text a rule, read once: the good ones
// ready to check lines against, the broken ones kept with their reason so that the user
// sees them and nothing is dropped silently.
class RuleBook {
  public:
    static constexpr const char* kSilenceRuleName = "Router silent";

    // Makes the matcher of a line rule's pattern: the piece regardless of case, or the
    // regular expression; null when the expression is not valid.
    using MatcherMaker =
        std::function<std::shared_ptr<const ITextMatcher>(const std::string& pattern, bool regex)>;

    struct Broken {
        std::string text;
        RuleText::Problem problem = RuleText::Problem::None;
        std::string word;
    };

    RuleBook() = default;
    // A book without a silence rule gets the built-in one, on, with `silenceFactor`.
    RuleBook(const std::vector<std::string>& texts, const MatcherMaker& makeMatcher,
             int silenceFactor);

    const std::vector<Rule>& Rules() const { return rules; }
    const std::vector<Broken>& BrokenRules() const { return broken; }
    // The texts to store: every good rule as written now, then the broken ones as they were.
    std::vector<std::string> Texts() const;

    // The line rules that are on and match the line, filed in `category` (none: in no page),
    // by their index in Rules(), in order.
    void MatchLine(const SyslogEntry& entry, std::optional<LogCategory> category,
                   std::vector<size_t>& matched) const;
    // The silence rule that is on, if any.
    const Rule* SilenceRule() const;

  private:
    struct LineRule {
        size_t rule = 0;
        const LineCondition* condition = nullptr;
        std::shared_ptr<const ITextMatcher> matcher;
    };
    void Add(const std::string& text, const MatcherMaker& makeMatcher);
    static bool Matches(const LineRule& line, const SyslogEntry& entry,
                        std::optional<LogCategory> category);

    std::vector<Rule> rules;
    std::vector<Broken> broken;
    std::vector<LineRule> lineRules;
};
