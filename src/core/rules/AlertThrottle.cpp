/*
 * Keeps one spell per rule and router: the last notice's time and the matches held back since.
 */
#include "core/rules/AlertThrottle.h"

std::optional<uint64_t> AlertThrottle::Pass(size_t rule, const std::string& router, int64_t nowMs) {
    const auto [found, first] = keys.try_emplace({rule, router});
    Spell& spell = found->second;
    // After a notice at 0, matches at 10 000 and 20 000 are held back, and one at 60 000 passes
    // and returns 2.
    if (!first && nowMs - spell.lastNoticeMs < kSpacingMs) {
        ++spell.heldBack;
        return std::nullopt;
    }
    const uint64_t held = spell.heldBack;
    spell = {nowMs, 0};
    return held;
}

std::vector<AlertThrottle::Summary> AlertThrottle::TakeDue(int64_t nowMs) {
    std::vector<Summary> due;
    for (auto& [key, spell] : keys) {
        if (spell.heldBack == 0 || nowMs - spell.lastNoticeMs < kSpacingMs) continue;
        due.push_back({key.first, key.second, spell.heldBack});
        // The summary counts as a notice itself and starts a new minute.
        spell = {nowMs, 0};
    }
    return due;
}
