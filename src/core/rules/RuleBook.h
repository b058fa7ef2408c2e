#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/find/MultiPatternScan.h"
#include "core/find/TextMatcher.h"
#include "core/rules/Rule.h"
#include "core/rules/RuleText.h"
#include "core/types/LogCategory.h"
#include "core/types/SyslogEntryView.h"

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
    // A book without a silence rule gets the built-in one, on, with `silenceFactor`. With a
    // scan maker the line rules' patterns are looked for in one scan of a line's texts, and
    // a rule's own matcher only confirms what the scan found.
    RuleBook(const std::vector<std::string>& texts, const MatcherMaker& makeMatcher,
             int silenceFactor, const MultiPatternScanMaker& makeScan = {});

    const std::vector<Rule>& Rules() const { return rules; }
    const std::vector<Broken>& BrokenRules() const { return broken; }
    // The texts to store: every good rule as written now, then the broken ones as they were.
    std::vector<std::string> Texts() const;

    // The line rules that are on and match the line, filed in `category` (none: in no page),
    // by their index in Rules(), in order. One thread at a time.
    void MatchLine(const SyslogEntryView& entry, std::optional<LogCategory> category,
                   std::vector<size_t>& matched) const;
    // Whether a line rule that is on highlights what it matches.
    bool Highlights() const { return highlights; }
    // The silence rule that is on, if any.
    const Rule* SilenceRule() const;

  private:
    struct LineRule {
        size_t rule = 0;  // its index in Rules()
        std::shared_ptr<const ITextMatcher> matcher;
    };
    void Add(const std::string& text, const MatcherMaker& makeMatcher);
    void MakeScan(const MultiPatternScanMaker& makeScan);
    const LineCondition& ConditionOf(const LineRule& line) const;
    bool Matches(const LineRule& line, const SyslogEntryView& entry,
                 std::optional<LogCategory> category) const;
    // The line rules that may match: those the scan found, and those it does not take.
    void CandidatesFor(const SyslogEntryView& entry) const;

    std::vector<Rule> rules;
    std::vector<Broken> broken;
    std::vector<LineRule> lineRules;
    std::shared_ptr<const IMultiPatternScan> scan;
    // By their index among the line rules: those the scan takes that look at the message,
    // those that look at the host, and those it does not take.
    std::vector<uint32_t> scannedInText;
    std::vector<uint32_t> scannedInHost;
    std::vector<uint32_t> unscanned;
    mutable std::vector<uint32_t> candidates;  // of the line being matched
    bool highlights = false;
};
