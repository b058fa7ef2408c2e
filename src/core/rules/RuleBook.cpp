#include "core/rules/RuleBook.h"

#include <algorithm>

RuleBook::RuleBook(const std::vector<std::string>& texts, const MatcherMaker& makeMatcher,
                   int silenceFactor) {
    for (const std::string& text : texts) Add(text, makeMatcher);
    const bool hasSilence = std::any_of(rules.begin(), rules.end(), [](const Rule& rule) {
        return std::holds_alternative<SilenceCondition>(rule.condition);
    });
    if (!hasSilence) {
        Rule silence{kSilenceRuleName, true, SilenceCondition{silenceFactor}, {}};
        silence.actions.notify = true;
        rules.push_back(std::move(silence));
    }
    // Pointed at only now: the rules no longer move.
    for (LineRule& line : lineRules)
        line.condition = &std::get<LineCondition>(rules[line.rule].condition);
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
        lineRules.push_back({rules.size(), nullptr, std::move(matcher)});
    }
    rules.push_back(std::move(*reading.rule));
}

std::vector<std::string> RuleBook::Texts() const {
    std::vector<std::string> texts;
    for (const Rule& rule : rules) texts.push_back(RuleText::Write(rule));
    for (const Broken& rule : broken) texts.push_back(rule.text);
    return texts;
}

bool RuleBook::Matches(const LineRule& line, const SyslogEntry& entry,
                       std::optional<LogCategory> category) {
    const LineCondition& condition = *line.condition;
    if (condition.severityAtLeast && entry.severity > *condition.severityAtLeast) return false;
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

void RuleBook::MatchLine(const SyslogEntry& entry, std::optional<LogCategory> category,
                         std::vector<size_t>& matched) const {
    for (const LineRule& line : lineRules) {
        if (rules[line.rule].on && Matches(line, entry, category)) matched.push_back(line.rule);
    }
}

const Rule* RuleBook::SilenceRule() const {
    for (const Rule& rule : rules) {
        if (rule.on && std::holds_alternative<SilenceCondition>(rule.condition)) return &rule;
    }
    return nullptr;
}
