#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of a rule's text form: separated by blanks, a word with blanks or quotes in it
// written in double quotes, where \" is a quote and \\ a backslash.
class RuleWords {
  public:
    struct Word {
        std::string text;
        bool quoted = false;  // a quoted word is never a keyword
    };
    // Nothing when a quote is left open.
    static std::optional<std::vector<Word>> Split(std::string_view text);
    // The word as Split reads it back: quoted only when it has to be, or when `always`.
    static std::string Quote(std::string_view word, bool always = false);
};
