#pragma once

#include <array>
#include <cstdint>

#include "core/types/LogCategory.h"

// How much a router has sent since the monitor started.
struct RouterCounters {
    std::array<uint64_t, kLogCategoryCount> lines{};  // log lines received, per category
    uint64_t statusReports = 0;
    uint64_t droppedFull = 0;  // lines that pushed the oldest out of a full list
};
