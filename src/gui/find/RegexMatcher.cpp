#include "find/RegexMatcher.h"

#include <array>
#include <string>

#include "widgets/LanguageText.h"

namespace {

// `text` as the characters the lists show, one UTF-16 unit a byte, in a buffer each thread
// reuses: a filter runs this over every field of every row, and an allocation each time
// would cost more than the conversion.
QStringView Shown(std::string_view text) {
    static const std::array<char16_t, 256> kUnits = [] {
        std::array<char16_t, 256> units{};
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            units[static_cast<size_t>(byte)] = FromCp1252(std::string_view(&b, 1)).at(0).unicode();
        }
        return units;
    }();
    thread_local std::u16string buffer;
    buffer.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        buffer[i] = kUnits[static_cast<unsigned char>(text[i])];
    }
    return QStringView(buffer);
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
    : expression(pattern, QRegularExpression::CaseInsensitiveOption) {}

bool RegexMatcher::Matches(std::string_view text) const {
    return expression.match(Shown(text)).hasMatch();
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
