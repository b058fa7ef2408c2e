#include "gui/find/RegexMatcher.h"

#include "gui/find/Cp1252Pattern.h"

namespace {

// Case-blind as the plain matcher is; never UTF, since the rows are code page 1252 (a
// "(*UTF)" in the pattern is refused).
constexpr uint32_t kOptions = PCRE2_CASELESS | PCRE2_NEVER_UTF;

}  // namespace

std::shared_ptr<const ITextMatcher> RegexMatcher::Make(const QString& pattern, QString* error) {
    const std::string bytes = Cp1252Pattern(pattern);
    auto expression = PcreExpression::Compile(bytes, kOptions, error);
    if (!expression) return nullptr;
    std::shared_ptr<const PcreExpression> rowExpression;
    if (!LooksAtTheWholeText(pattern)) {
        rowExpression = PcreExpression::Compile(bytes, kOptions | PCRE2_MULTILINE, nullptr);
    }
    return std::shared_ptr<const ITextMatcher>(
        new RegexMatcher(std::move(expression), std::move(rowExpression)));
}

RegexMatcher::RegexMatcher(std::shared_ptr<const PcreExpression> expression,
                           std::shared_ptr<const PcreExpression> rowExpression)
    : expression(std::move(expression)), rowExpression(std::move(rowExpression)) {}

bool RegexMatcher::Matches(std::string_view text) const {
    return search.Find(*expression, text, 0).has_value();
}

bool RegexMatcher::MatchesAny(std::string_view time, std::string_view host,
                              std::string_view text) const {
    // A match over the lines may reach across two of them ("[^x]" takes a line break): one
    // found is looked for in each text on its own. A row's texts hold no line breaks: the
    // monitor keeps only printable characters and the viewer blanks control bytes.
    if (rowExpression) {
        rowLines.assign(text);
        rowLines.push_back('\n');
        rowLines.append(host);
        rowLines.push_back('\n');
        rowLines.append(time);
        if (!search.Find(*rowExpression, rowLines, 0)) return false;
    }
    return ITextMatcher::MatchesAny(time, host, text);
}

void RegexMatcher::FindAll(std::string_view text, std::vector<TextMatch>& found,
                           size_t most) const {
    // Empty matches ("a*" between letters) mark nothing: the search skips them, as a search
    // that retried each empty one for a longer match there would.
    size_t from = 0;
    for (size_t count = 0; count < most && from <= text.size(); ++count) {
        const std::optional<TextMatch> match = search.Find(*expression, text, from, PCRE2_NOTEMPTY);
        if (!match || match->end <= match->begin) return;
        found.push_back(*match);
        from = match->end;
    }
}

std::unique_ptr<ITextMatcher> RegexMatcher::Clone() const {
    return std::unique_ptr<ITextMatcher>(new RegexMatcher(expression, rowExpression));
}
