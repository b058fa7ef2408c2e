/*
 * Fills a language text's placeholders in one pass, so a %1 inside an inserted value stays as it
 * is.
 */
#include "core/recording/UserText.h"

#include "core/text/Cp1252.h"
#include "core/text/LanguageTable.h"

std::string UserText(const LanguageTable& language, std::string_view key,
                     std::initializer_list<std::string_view> values) {
    const std::string text = Cp1252ToUtf8(language.GetText(key));
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        // Characters below '1' wrap to a huge index, so "%0" or "%%" is copied as written.
        const size_t index = at + 1 < text.size() ? static_cast<size_t>(text[at + 1] - '1') : 9;
        if (text[at] == '%' && index < values.size()) {
            out += values.begin()[index];
            ++at;
        } else {
            out += text[at];
        }
    }
    return out;
}
