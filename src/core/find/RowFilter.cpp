/*
 * Tests a row's three texts against an optional shared matcher and makes copies for other threads.
 */
#include "core/find/RowFilter.h"

#include <utility>

RowFilter::RowFilter(std::shared_ptr<const ITextMatcher> matcher, bool hideMatching)
    : matcher(std::move(matcher)), hideMatching(hideMatching) {}

bool RowFilter::Matches(std::string_view time, std::string_view host, std::string_view text) const {
    return matcher != nullptr && matcher->MatchesAny(time, host, text);
}

RowFilter RowFilter::Clone() const {
    // With no matcher there is nothing to clone; the copy keeps hideMatching.
    if (!matcher) return *this;
    return RowFilter(std::shared_ptr<const ITextMatcher>(matcher->Clone()), hideMatching);
}
