#pragma once

#include <cstdint>

// A router has been silent for `factor` of its usual status intervals (the silence alarm).
struct SilenceCondition {
    int32_t factor = 3;

    bool operator==(const SilenceCondition&) const = default;
};
