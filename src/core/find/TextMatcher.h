#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Where a pattern was found in a text: its bytes [begin, end).
struct TextMatch {
    size_t begin = 0;
    size_t end = 0;

    bool operator==(const TextMatch&) const = default;
};

// A pattern the user looks for in the texts of log rows: their bytes as received, which the
// window shows as code page 1252, one character a byte.
//
// One matcher is used by one thread at a time; a search spread over threads gives each
// thread a Clone().
class ITextMatcher {
  public:
    virtual ~ITextMatcher() = default;

    virtual bool Matches(std::string_view text) const = 0;
    // Whether one of a row's texts holds the pattern.
    virtual bool MatchesAny(std::string_view time, std::string_view host,
                            std::string_view text) const {
        return Matches(text) || Matches(host) || Matches(time);
    }
    // Appends the matches in `text` from left to right, none overlapping and none empty, at
    // most `most` of them: enough to mark them in a row on screen.
    virtual void FindAll(std::string_view text, std::vector<TextMatch>& found,
                         size_t most) const = 0;
    virtual std::unique_ptr<ITextMatcher> Clone() const = 0;
};
