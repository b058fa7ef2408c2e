#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/LogCategory.h"

// One entry of a log file as a viewer tab shows it: the file's bytes, unconverted.
struct ViewerRow {
    std::string time;
    std::string host;
    std::string text;
};

// The rows of each viewer tab (indexed like LogCategory), top row first.
using ViewerTabs = std::array<std::vector<ViewerRow>, kLogCategoryCount>;
