#pragma once

#include <string>

#include "core/rules/RuleEngine.h"
#include "core/rules/RuleProgramFailures.h"
#include "core/rules/RuleText.h"

class LanguageTable;

// The words the user reads about rules, from the language table: why a rule is broken, what
// a notice says, what went wrong with their programs.
class RuleTexts {
  public:
    explicit RuleTexts(const LanguageTable& language) : language(language) {}

    std::string Problem(RuleText::Problem problem, const std::string& word) const;
    // The notice's title and body, UTF-8. `router` is how the user knows the router
    // ("gw (10.0.0.1)"), UTF-8 too.
    std::string NoticeTitle(const RuleEngine::Notice& notice, const std::string& router) const;
    std::string NoticeBody(const RuleEngine::Notice& notice, const std::string& router) const;
    // Empty when nothing went wrong.
    std::string ProgramFailures(const RuleProgramFailures& failures) const;

  private:
    const LanguageTable& language;
};
