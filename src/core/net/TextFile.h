#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The whole content of a file, or nothing when it cannot be read. Files under /proc and /sys
// report a size of zero or 4096 whatever they hold, so the content is read to its end rather
// than by the reported size.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
