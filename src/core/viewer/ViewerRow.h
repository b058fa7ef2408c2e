#pragma once

#include <optional>
#include <string>

// One entry of a log file as a viewer tab shows it: the file's bytes, unconverted.
struct ViewerRow {
    std::string time;
    std::string host;
    std::string text;
    // 0 (emergency) to 7 (debug); none when the priority field is no priority.
    std::optional<int> severity;
};
