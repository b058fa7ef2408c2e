#pragma once

#include <QRegularExpression>
#include <QString>

#include <memory>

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
    void FindAll(std::string_view text, std::vector<TextMatch>& found, size_t most) const override;
    // A matcher with an expression of its own: one expression is not to be used by two
    // threads at once.
    std::unique_ptr<ITextMatcher> Clone() const override;

  private:
    explicit RegexMatcher(const QString& pattern);

    QRegularExpression expression;
};
