/*
 * Chooses the matcher for typed text: expressions go to RegexMatcher as typed, plain text is first
 * turned into the rows' bytes.
 */
#include "gui/find/TextMatcherFactory.h"

#include <optional>
#include <string>

#include "core/find/NothingMatcher.h"
#include "core/find/SubstringMatcher.h"
#include "gui/find/Cp1252Byte.h"
#include "gui/find/RegexMatcher.h"

std::optional<std::string> ToCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        const std::optional<char> byte = Cp1252Byte(c);
        // One missing character voids the whole text: "a→b" gives none rather than "ab", which
        // could match rows the user did not ask for.
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

std::shared_ptr<const ITextMatcher> MakeTextMatcher(const QString& typed, bool regex,
                                                    QString* error) {
    if (regex) return RegexMatcher::Make(typed, error);
    const std::optional<std::string> piece = ToCp1252(typed);
    if (!piece) return std::make_shared<NothingMatcher>();
    return std::make_shared<SubstringMatcher>(*piece);
}
