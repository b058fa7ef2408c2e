#pragma once

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>

#include "find/TextMatcher.h"

// A regular expression the user looks for, regardless of case. The rows' code page 1252
// bytes are matched as the characters they show; each byte is one UTF-16 unit, so the
// places of matches are places in the bytes.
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
    // A matcher with an expression of its own: one expression is not to be used by two
    // threads at once.
    std::unique_ptr<ITextMatcher> Clone() const override;

  private:
    explicit RegexMatcher(const QString& pattern);

    QRegularExpression expression;
    // The expression over a row's texts on lines of their own, ^ and $ at each line; none
    // when the pattern looks at where the whole text starts or ends (\A, \z, \Z, \G),
    // which the lines would change.
    std::optional<QRegularExpression> rowExpression;
};
