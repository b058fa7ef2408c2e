#pragma once

#include <filesystem>
#include <system_error>

// Puts `newer` in the place of `path` by renaming it there, as a save does. Windows renames over
// a file that is open only with its POSIX rename, which not every system has, even where the
// open file shares deletion; an open file may be moved aside, though, so there it goes first.
inline void ReplaceByRename(const std::filesystem::path& newer, const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::rename(newer, path, error);
    if (!error) return;
    std::filesystem::path aside = path;
    aside += ".replaced";
    std::filesystem::rename(path, aside);
    std::filesystem::rename(newer, path);
}
