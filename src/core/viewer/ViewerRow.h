#pragma once

#include <string>

// One entry of a log file as a viewer tab shows it: the file's bytes, unconverted.
struct ViewerRow {
    std::string time;
    std::string host;
    std::string text;
};
