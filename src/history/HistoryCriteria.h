#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/find/TextMatcher.h"

// Which stored lines a history search finds. Every criterion given must hold.
struct HistoryCriteria {
    std::optional<std::string> router;  // none: every router
    std::optional<int32_t> category;    // none: every category; -1: lines filed in none
    std::optional<int32_t> facility;    // none: every facility (local5 = 21: status reports)
    int32_t severityAtMost = 7;         // "severity at least" in the user's words: lower is worse
    int64_t fromMs = std::numeric_limits<int64_t>::min();  // receive time, inclusive
    int64_t toMs = std::numeric_limits<int64_t>::max();    // receive time, exclusive
    // What the user typed, as the live filter takes it, regardless of case in code page 1252:
    // each word, or each "quoted phrase", must be somewhere in the host or the message.
    std::string text;
    // A further filter on what `text` found: a line shows when the matcher finds something in
    // its host or message. The Qt layer makes it (its regular-expression matcher); null: none.
    // It is cloned for the reader's use, so it may be shared.
    std::shared_ptr<const ITextMatcher> regex;
};
