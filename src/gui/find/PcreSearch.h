#pragma once

#include <optional>
#include <string_view>

#include "core/find/TextMatcher.h"
#include "gui/find/PcreExpression.h"

// What one thread searches with: PCRE2's match data, and a match context with a JIT stack of
// its own. Never shared between threads; the expressions it searches with may be.
class PcreSearch {
  public:
    PcreSearch();
    ~PcreSearch();
    PcreSearch(const PcreSearch&) = delete;
    PcreSearch& operator=(const PcreSearch&) = delete;

    // The first match of `expression` in `text` starting at or after `from`, with PCRE2's
    // match `options`. None also when the search gives up (too deep, too long): the row is
    // then taken as holding no match, as before.
    std::optional<TextMatch> Find(const PcreExpression& expression, std::string_view text,
                                  size_t from, uint32_t options = 0);

  private:
    pcre2_match_data* matchData;
    pcre2_match_context* matchContext;
    pcre2_jit_stack* jitStack;
};
