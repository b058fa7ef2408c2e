#pragma once

#include <memory>
#include <string_view>

#include "core/find/TextMatcher.h"

// Which log rows a list shows: those whose time, host or message holds the pattern, or, to
// hide noise, those where none does. Without a pattern every row shows.
class RowFilter {
  public:
    RowFilter() = default;
    RowFilter(std::shared_ptr<const ITextMatcher> matcher, bool hideMatching);

    // Whether the filter leaves some rows out; false when it shows every row.
    bool Active() const { return matcher != nullptr; }
    bool HidesMatching() const { return hideMatching; }
    // The pattern; null when there is none.
    const ITextMatcher* Matcher() const { return matcher.get(); }

    // Whether the pattern is in one of the row's texts.
    bool Matches(std::string_view time, std::string_view host, std::string_view text) const;
    // Whether the row shows under this filter.
    bool Shows(std::string_view time, std::string_view host, std::string_view text) const {
        return !Active() || Matches(time, host, text) != hideMatching;
    }

    // The same filter with a matcher of its own, for another thread.
    RowFilter Clone() const;

  private:
    std::shared_ptr<const ITextMatcher> matcher;
    bool hideMatching = false;
};
