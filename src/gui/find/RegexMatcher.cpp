#include "find/RegexMatcher.h"

#include "widgets/LanguageText.h"

std::shared_ptr<const ITextMatcher> RegexMatcher::Make(const QString& pattern, QString* error) {
    std::shared_ptr<RegexMatcher> matcher(new RegexMatcher(pattern));
    if (!matcher->expression.isValid()) {
        if (error) *error = matcher->expression.errorString();
        return nullptr;
    }
    return matcher;
}

RegexMatcher::RegexMatcher(const QString& pattern)
    : expression(pattern, QRegularExpression::CaseInsensitiveOption) {}

bool RegexMatcher::Matches(std::string_view text) const {
    return expression.match(FromCp1252(text)).hasMatch();
}

void RegexMatcher::FindAll(std::string_view text, std::vector<TextMatch>& found,
                           size_t most) const {
    size_t count = 0;
    auto matches = expression.globalMatch(FromCp1252(text));
    while (count < most && matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An expression such as "a*" also matches nothing between letters: nothing to mark.
        if (match.capturedLength() == 0) continue;
        found.push_back(
            {static_cast<size_t>(match.capturedStart()), static_cast<size_t>(match.capturedEnd())});
        ++count;
    }
}

std::unique_ptr<ITextMatcher> RegexMatcher::Clone() const {
    return std::unique_ptr<ITextMatcher>(new RegexMatcher(expression.pattern()));
}
