/*
 * Splits a line into words at blanks, and quotes words so that splitting gives them back
 * unchanged. Split also notes which words were quoted, for callers that treat those differently.
 */
#include "core/rules/RuleWords.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view word) {
    // Without quotes an empty word would vanish among the blanks.
    if (word.empty()) return true;
    for (char c : word) {
        if (IsBlank(c) || c == '"' || c == '\\') return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<RuleWords::Word>> RuleWords::Split(std::string_view text) {
    std::vector<Word> words;
    size_t at = 0;
    while (true) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at == text.size()) return words;
        std::string word;
        // A quote opens a quoted word only at its start; within a bare word it is an ordinary
        // character.
        if (text[at] != '"') {
            while (at < text.size() && !IsBlank(text[at])) word += text[at++];
            words.push_back({std::move(word), false});
            continue;
        }
        ++at;
        while (true) {
            if (at == text.size()) return std::nullopt;
            const char c = text[at++];
            if (c == '"') break;
            // Other backslashes stay as they are, so \d in a quoted pattern needs no doubling.
            if (c == '\\' && at < text.size() && (text[at] == '"' || text[at] == '\\')) {
                word += text[at++];
                continue;
            }
            word += c;
        }
        words.push_back({std::move(word), true});
    }
}

std::string RuleWords::Quote(std::string_view word, bool always) {
    if (!always && !NeedsQuotes(word)) return std::string(word);
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}
