#pragma once

#include <string>
#include <string_view>

#include "core/files/RegularFile.h"

// Files in the user's configuration folder. Writes go only to absolute paths, and replace a
// file in one step, so a crash or a full disk never leaves half a file behind.
class ConfigFiles {
  public:
    using ReadStatus = FileReadStatus;
    using ReadResult = FileReadResult;

    // Larger files are not read: no configuration file of ours comes near this size.
    static constexpr size_t kMaxFileSize = 1 << 20;

    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when no home
    // folder is known.
    static std::string ConfigHome();
    // $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state; empty when no home
    // folder is known. What the monitor keeps between runs that is not a setting lives here.
    static std::string StateHome();

    // Never blocks: a FIFO, folder or device at the path is refused without being opened.
    static ReadResult ReadFile(const std::string& path);

    // Creates the folder and any missing parents, private to the user. True when the path is a
    // folder afterwards.
    static bool MakeDirectories(const std::string& path);

    // Writes the bytes to a temporary file beside the path and renames it over the path; the
    // old file keeps its content when anything fails, and errno tells why. A replaced file
    // keeps its permissions.
    static bool WriteAtomically(const std::string& path, std::string_view bytes);

    // The path up to its last "/", or empty when it has none.
    static std::string ParentFolder(const std::string& path);
};
