/*
 * Builds the rules from their stored texts and finds the ones a log line fires. Each text becomes
 * a rule or a broken entry, and a line rule also gets a LineRule that points back to it by index,
 * so the order of `rules` must not change afterwards. The optional scan narrows a line to
 * candidate indices into `lineRules`, and Matches then decides each one. Matching reuses the
 * mutable `candidates` buffer, so even these const calls need one thread at a time.
 */
#include "core/rules/RuleBook.h"

#include <algorithm>

#include "core/text/ControlBytes.h"

namespace {

bool IsPlainAscii(std::string_view text) {
    return PrintableAsciiPrefix(text) == text.size();
}

}  // namespace

RuleBook::RuleBook(const std::vector<std::string>& texts, const MatcherMaker& makeMatcher,
                   int silenceFactor, const MultiPatternScanMaker& makeScan) {
    for (const std::string& text : texts) Add(text, makeMatcher);
    // A silence rule that is switched off still counts here, so the built-in one does not come
    // back beside it; one whose text is broken does not count.
    const bool hasSilence = std::any_of(rules.begin(), rules.end(), [](const Rule& rule) {
        return std::holds_alternative<SilenceCondition>(rule.condition);
    });
    if (!hasSilence) {
        Rule silence{kSilenceRuleName, true, SilenceCondition{silenceFactor}, {}};
        silence.actions.notify = true;
        rules.push_back(std::move(silence));
    }
    for (const LineRule& line : lineRules) {
        highlights |= rules[line.rule].on && rules[line.rule].actions.highlight.has_value();
    }
    if (makeScan) MakeScan(makeScan);
}

void RuleBook::Add(const std::string& text, const MatcherMaker& makeMatcher) {
    RuleText::Reading reading = RuleText::Read(text);
    if (!reading.rule) {
        broken.push_back({text, reading.problem, reading.word});
        return;
    }
    if (const auto* line = std::get_if<LineCondition>(&reading.rule->condition)) {
        std::shared_ptr<const ITextMatcher> matcher = makeMatcher(line->pattern, line->regex);
        if (!matcher) {
            broken.push_back({text, RuleText::Problem::BadExpression, line->pattern});
            return;
        }
        // The index is taken before the rule is pushed below, so it is the place the rule is about
        // to get.
        lineRules.push_back({rules.size(), std::move(matcher)});
    }
    rules.push_back(std::move(*reading.rule));
}

void RuleBook::MakeScan(const MultiPatternScanMaker& makeScan) {
    std::vector<ScanPattern> patterns;
    // Rules that are off are included too, so that pattern i is always line rule i; MatchLine
    // skips the off ones.
    for (const LineRule& line : lineRules) {
        patterns.push_back({ConditionOf(line).pattern, ConditionOf(line).regex});
    }
    if (patterns.empty()) return;
    scan = makeScan(patterns);
    if (!scan) return;
    for (uint32_t i = 0; i < lineRules.size(); ++i) {
        const RuleField field = ConditionOf(lineRules[i]).field;
        if (!scan->Takes(i)) {
            unscanned.push_back(i);
            continue;
        }
        if (field != RuleField::Host) scannedInText.push_back(i);
        if (field != RuleField::Message) scannedInHost.push_back(i);
    }
}

const LineCondition& RuleBook::ConditionOf(const LineRule& line) const {
    return std::get<LineCondition>(rules[line.rule].condition);
}

std::vector<std::string> RuleBook::Texts() const {
    std::vector<std::string> texts;
    for (const Rule& rule : rules) texts.push_back(RuleText::Write(rule));
    for (const Broken& rule : broken) texts.push_back(rule.text);
    return texts;
}

bool RuleBook::Matches(const LineRule& line, const SyslogEntryView& entry,
                       std::optional<LogCategory> category) const {
    const LineCondition& condition = ConditionOf(line);
    // Lower is worse: with a limit of 3, severity 3 passes and 4 does not.
    if (condition.severityAtLeast && entry.severity > *condition.severityAtLeast) return false;
    // A line filed in no page has no category and so fails a category filter.
    if (condition.category && category != condition.category) return false;
    if (condition.router && *condition.router != entry.address) return false;
    switch (condition.field) {
        case RuleField::Message:
            return line.matcher->Matches(entry.text);
        case RuleField::Host:
            return line.matcher->Matches(entry.host);
        case RuleField::Either:
            return line.matcher->Matches(entry.text) || line.matcher->Matches(entry.host);
    }
    return false;
}

void RuleBook::CandidatesFor(const SyslogEntryView& entry) const {
    candidates = unscanned;
    // The scan reads printable ASCII only, which a received line's text always is; a host
    // word may hold any byte, and is then left to the rules' own matchers.
    const auto look = [&](std::string_view text, const std::vector<uint32_t>& rulesThere) {
        if (rulesThere.empty()) return;
        if (IsPlainAscii(text)) {
            scan->Scan(text, candidates);
        } else {
            // Without a scan of this text, every scanned rule that looks at it has to be a
            // candidate.
            candidates.insert(candidates.end(), rulesThere.begin(), rulesThere.end());
        }
    };
    look(entry.text, scannedInText);
    look(entry.host, scannedInHost);
    // An Either rule can come from both texts; sorting brings its duplicates together for unique,
    // and puts the unscanned rules, which came first, back in rule order with the others.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
}

void RuleBook::MatchLine(const SyslogEntryView& entry, std::optional<LogCategory> category,
                         std::vector<size_t>& matched) const {
    const auto check = [&](const LineRule& line) {
        if (rules[line.rule].on && Matches(line, entry, category)) matched.push_back(line.rule);
    };
    // There is no scan without a maker, without line rules, or when the maker returned null; each
    // line rule is then checked directly.
    if (!scan) {
        for (const LineRule& line : lineRules) check(line);
        return;
    }
    // What the scan did not find is not there; what it found, each rule confirms, so that
    // a rule means the same with the scan as without.
    CandidatesFor(entry);
    for (uint32_t candidate : candidates) check(lineRules[candidate]);
}

const Rule* RuleBook::SilenceRule() const {
    for (const Rule& rule : rules) {
        if (rule.on && std::holds_alternative<SilenceCondition>(rule.condition)) return &rule;
    }
    return nullptr;
}
