#pragma once

#include <cstdint>
#include <string_view>

// A stored number the monitor cannot use, replaced by its default when the settings were
// loaded.
struct ReplacedSetting {
    std::string_view valueName;  // as in the settings file: "Port", "RelayPort"
    int32_t stored = 0;
    int32_t used = 0;

    bool operator==(const ReplacedSetting&) const = default;
};
