#include "find/RegexMatcher.h"

#include <array>
#include <string>

#include "widgets/LanguageText.h"

namespace {

// `text` as the characters the lists show, one UTF-16 unit a byte, in a buffer each thread
// reuses: a filter runs this over every field of every row, and an allocation each time
// would cost more than the conversion.
const std::array<char16_t, 256>& Units() {
    static const std::array<char16_t, 256> kUnits = [] {
        std::array<char16_t, 256> units{};
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            units[static_cast<size_t>(byte)] = FromCp1252(std::string_view(&b, 1)).at(0).unicode();
        }
        return units;
    }();
    return kUnits;
}

void AppendShown(std::u16string& buffer, std::string_view text) {
    const std::array<char16_t, 256>& units = Units();
    for (char byte : text) buffer.push_back(units[static_cast<unsigned char>(byte)]);
}

QStringView Shown(std::string_view text) {
    thread_local std::u16string buffer;
    buffer.clear();
    AppendShown(buffer, text);
    return QStringView(buffer);
}

// The three texts on lines of their own. A row's texts hold no line breaks: the monitor
// keeps only printable characters and the viewer blanks control bytes.
QStringView ShownLines(std::string_view time, std::string_view host, std::string_view text) {
    thread_local std::u16string buffer;
    buffer.clear();
    AppendShown(buffer, text);
    buffer.push_back(u'\n');
    AppendShown(buffer, host);
    buffer.push_back(u'\n');
    AppendShown(buffer, time);
    return QStringView(buffer);
}

bool LooksAtTheWholeText(const QString& pattern) {
    static const QRegularExpression kAnchors(QStringLiteral(R"(\\[AzZG])"));
    return pattern.contains(kAnchors);
}

}  // namespace

std::shared_ptr<const ITextMatcher> RegexMatcher::Make(const QString& pattern, QString* error) {
    std::shared_ptr<RegexMatcher> matcher(new RegexMatcher(pattern));
    if (!matcher->expression.isValid()) {
        if (error) *error = matcher->expression.errorString();
        return nullptr;
    }
    return matcher;
}

RegexMatcher::RegexMatcher(const QString& pattern)
    : expression(pattern, QRegularExpression::CaseInsensitiveOption) {
    if (!LooksAtTheWholeText(pattern)) {
        rowExpression.emplace(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::MultilineOption);
    }
}

bool RegexMatcher::Matches(std::string_view text) const {
    return expression.match(Shown(text)).hasMatch();
}

bool RegexMatcher::MatchesAny(std::string_view time, std::string_view host,
                              std::string_view text) const {
    // A match over the lines may reach across two of them ("[^x]" takes a line break): one
    // found is looked for in each text on its own.
    if (rowExpression && !rowExpression->match(ShownLines(time, host, text)).hasMatch()) {
        return false;
    }
    return ITextMatcher::MatchesAny(time, host, text);
}

void RegexMatcher::FindAll(std::string_view text, std::vector<TextMatch>& found,
                           size_t most) const {
    size_t count = 0;
    auto matches = expression.globalMatch(Shown(text));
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
