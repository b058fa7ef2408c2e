#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/find/TextMatcher.h"

// Finds a piece of text regardless of case: the letters of code page 1252 (ASCII, the
// accented Latin letters, Š, Œ, Ž, Ÿ) match their other case, every other byte only itself.
// The piece is given in code page 1252, as the texts it is looked for in.
class SubstringMatcher : public ITextMatcher {
  public:
    explicit SubstringMatcher(std::string_view piece);

    bool Matches(std::string_view text) const override;
    void FindAll(std::string_view text, std::vector<TextMatch>& found, size_t most) const override;
    std::unique_ptr<ITextMatcher> Clone() const override;

  private:
    // Where the piece next starts in `text` at or after `from`; npos when nowhere.
    size_t Find(std::string_view text, size_t from) const;
    // Whether the piece starts at `at`, which leaves room for all of it.
    bool IsAt(std::string_view text, size_t at) const;

    // The piece in lower case.
    std::string lowered;
    // Where the piece's two bytes least likely in a log line are (the same place for a
    // piece of one byte): a scan looks for those before comparing the rest.
    size_t rarest = 0;
    size_t secondRarest = 0;
};
