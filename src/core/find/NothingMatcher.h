#pragma once

#include "core/find/TextMatcher.h"

// A pattern no text holds: what is looked for when the typed text has a character the
// rows' code page cannot carry.
class NothingMatcher : public ITextMatcher {
  public:
    bool Matches(std::string_view) const override { return false; }
    void FindAll(std::string_view, std::vector<TextMatch>&, size_t) const override {}
    std::unique_ptr<ITextMatcher> Clone() const override {
        return std::make_unique<NothingMatcher>();
    }
};
