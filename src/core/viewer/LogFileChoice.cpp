/*
 * Tries a chosen name as it stands, then with the extension added, going by what lies on disk.
 */
#include "core/viewer/LogFileChoice.h"

#include <filesystem>

#include "core/files/PathKind.h"

namespace {

constexpr const char* kLogExtension = ".log";

}  // namespace

std::string LogFileToOpen(const std::string& chosen) {
    if (KindOfPath(chosen) != PathKind::Missing) return chosen;
    if (std::filesystem::path(chosen).has_extension()) return chosen;
    const std::string withExtension = chosen + kLogExtension;
    // When neither exists, the typed name is returned.
    return KindOfPath(withExtension) == PathKind::Missing ? chosen : withExtension;
}
