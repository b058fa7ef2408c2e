#pragma once

#include <optional>
#include <string_view>

// Routers that send nothing at all for a while: no log lines, no status reports, no answers.
struct SilentSpell {
    int firstRouter = 0;  // router numbers as in their host names, rtr0 onwards
    int lastRouter = 0;
    double after = 0;   // seconds into the run
    double length = 0;  // seconds

    bool Covers(int routerIndex, double seconds) const;

    // "K:AFTER:FOR" or "K-L:AFTER:FOR"; nothing when the text is not one of those.
    static std::optional<SilentSpell> Parse(std::string_view text);
};
