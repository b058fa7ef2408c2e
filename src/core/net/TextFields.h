#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

// Line and field splitting shared by the readers of the system's text files.

// The lines of a text without their line ends (LF or CR LF); a last line without one counts
// too.
std::vector<std::string_view> SplitLines(std::string_view text);

// The fields of a line separated by runs of spaces and tabs.
std::vector<std::string_view> SplitFields(std::string_view line);

// The text without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string_view Trim(std::string_view text);

// The whole text as one number of the given base; nothing when it is empty, holds anything
// else, or does not fit the type (which from_chars reports without touching the value).
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, int base = 10) {
    Number value{};
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value, base);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}
