#pragma once

#include <array>
#include <optional>
#include <string_view>

// The four fields of a log file line: priority, time, host, message.
using LogFields = std::array<std::string_view, 4>;

// Splits a line into its fields. A line is an entry only when it holds exactly four field
// starts (0x1E) and four field ends (0x1F); anything else, such as a message that carries a
// stray separator, is not trusted to have its fields where they seem to be. Field k runs
// from after the k-th start up to the k-th end, and is empty when that end comes first.
std::optional<LogFields> SplitLogFields(std::string_view line);
