#pragma once

#include <QString>

#include <memory>
#include <string>

#include "core/find/TextMatcher.h"
#include "gui/find/PcreExpression.h"
#include "gui/find/PcreSearch.h"

// A regular expression the user looks for, regardless of case, run by PCRE2 (its JIT where
// it takes the expression) straight over the rows' code page 1252 bytes, one byte a
// character: the places of matches are places in the bytes. It means what it means over the
// characters the lists show (Cp1252Pattern, Cp1252RegexTables).
class RegexMatcher : public ITextMatcher {
  public:
    // The matcher of `pattern`; null, with the reason in `error` (when given), when the
    // pattern is no valid expression.
    static std::shared_ptr<const ITextMatcher> Make(const QString& pattern, QString* error);

    bool Matches(std::string_view text) const override;
    // Looks at the three texts in one match first: a call costs more than the looking, and
    // most rows hold no match.
    bool MatchesAny(std::string_view time, std::string_view host,
                    std::string_view text) const override;
    void FindAll(std::string_view text, std::vector<TextMatch>& found, size_t most) const override;
    // A matcher sharing the compiled expressions, with match data and a JIT stack of its own.
    std::unique_ptr<ITextMatcher> Clone() const override;

  private:
    RegexMatcher(std::shared_ptr<const PcreExpression> expression,
                 std::shared_ptr<const PcreExpression> rowExpression);

    std::shared_ptr<const PcreExpression> expression;
    // The expression over a row's texts on lines of their own, ^ and $ at each line; none
    // when the pattern looks at where the whole text starts or ends (\A, \z, \Z, \G),
    // which the lines would change.
    std::shared_ptr<const PcreExpression> rowExpression;
    // One thread's search, and the row's texts on their lines: a matcher is used by one
    // thread at a time.
    mutable PcreSearch search;
    mutable std::string rowLines;
};
