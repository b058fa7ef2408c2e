#include "core/settings/PlatformSettingsBackends.h"

PlatformSettingsBackends::PlatformSettingsBackends(const std::string& appName)
    : registry_(RegFileRegistry::DefaultPath()),
      launchEntry_(XdgAutostartEntry::DefaultPath(), appName,
                   XdgAutostartEntry::FormerDefaultPath()) {}

SettingsFileProblem PlatformSettingsBackends::FileProblem() const {
    return registry_.FileProblem();
}

std::string PlatformSettingsBackends::FilePath() const {
    return registry_.Path();
}

std::string PlatformSettingsBackends::SetAsidePath() const {
    return registry_.SetAsidePath();
}

bool PlatformSettingsBackends::SetAsideFile() {
    return registry_.SetAside();
}

int PlatformSettingsBackends::SystemError() const {
    return registry_.SystemError();
}

std::string PlatformSettingsBackends::LaunchEntryPath() const {
    return launchEntry_.Path();
}

int PlatformSettingsBackends::LaunchEntryError() const {
    return launchEntry_.SystemError();
}
