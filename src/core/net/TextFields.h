#pragma once

#include <string_view>
#include <vector>

// Line and field splitting shared by the readers of the system's text files.

// The lines of a text without their line ends (LF or CR LF); a last line without one counts
// too.
std::vector<std::string_view> SplitLines(std::string_view text);

// The fields of a line separated by runs of spaces and tabs.
std::vector<std::string_view> SplitFields(std::string_view line);

// The text without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string_view Trim(std::string_view text);
