#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/trends/StatusPoint.h"

// A status point as the history keeps it: the time in 100 ms units, how far each LAN counter
// rose since the point before, and the other values in fixed point.
struct StatusSample {
    static constexpr int64_t kUnitMs = 100;
    static constexpr int kLanCounters = 2;  // tx, rx
    // WAN tx and rx rates, ADSL up and down speeds, SNR margin, attenuation.
    static constexpr int kGauges = 6;
    // Fixed-point steps per unit of each gauge: rates and speeds to the whole unit, the
    // decibel values to a tenth, as routers report them.
    static constexpr std::array<int, kGauges> kGaugeScale{1, 1, 1, 1, 10, 10};

    int64_t timeUnits = 0;
    bool newSegment = false;
    std::array<std::optional<uint64_t>, kLanCounters> lanRise{};
    std::array<std::optional<int64_t>, kGauges> gauges{};

    bool operator==(const StatusSample&) const = default;
};

// The point `sample` stands for, its LAN rates over the time since the point received at
// `previousUnits`.
StatusPoint ToStatusPoint(const StatusSample& sample, int64_t previousUnits);
