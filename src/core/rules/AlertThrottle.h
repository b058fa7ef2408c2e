#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Lets a rule notify at most once a minute per router. What it holds back is summed into the
// rule's next notice for that router, or into a notice of its own once the minute is over.
class AlertThrottle {
  public:
    static constexpr int64_t kSpacingMs = 60'000;

    struct Summary {
        size_t rule = 0;
        std::string router;
        uint64_t heldBack = 0;
    };

    // A match of `rule` for `router` at `nowMs`: the number of matches held back since the
    // last notice when this one may notify, nothing when it is held back itself.
    std::optional<uint64_t> Pass(size_t rule, const std::string& router, int64_t nowMs);
    // The matches held back whose minute is over, as notices of their own.
    std::vector<Summary> TakeDue(int64_t nowMs);
    void Clear() { keys.clear(); }

  private:
    struct Spell {
        int64_t lastNoticeMs = 0;
        uint64_t heldBack = 0;
    };
    std::map<std::pair<size_t, std::string>, Spell> keys;
};
