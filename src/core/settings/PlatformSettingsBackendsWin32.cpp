#include "core/settings/PlatformSettingsBackends.h"

PlatformSettingsBackends::PlatformSettingsBackends(const std::string&) : launchEntry_(registry_) {}

SettingsFileProblem PlatformSettingsBackends::FileProblem() const {
    return SettingsFileProblem::None;
}

std::string PlatformSettingsBackends::FilePath() const {
    return "";
}

std::string PlatformSettingsBackends::SetAsidePath() const {
    return "";
}

bool PlatformSettingsBackends::SetAsideFile() {
    return true;
}

int PlatformSettingsBackends::SystemError() const {
    return 0;
}

// The value the entry is, under the root the monitor writes to.
std::string PlatformSettingsBackends::LaunchEntryPath() const {
    return "HKEY_CURRENT_USER\\" + std::string(RunKeyLaunchEntry::kRunKey) + "\\" +
           std::string(RunKeyLaunchEntry::kValueName);
}

int PlatformSettingsBackends::LaunchEntryError() const {
    return 0;
}
