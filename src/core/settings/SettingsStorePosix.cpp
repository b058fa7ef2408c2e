#include <unistd.h>

#include "core/settings/SettingsStore.h"

std::string SettingsStore::ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return "";
        // A result that fills the buffer may have been cut; try again with more room.
        if (static_cast<size_t>(length) < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}
