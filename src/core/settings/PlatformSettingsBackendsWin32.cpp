/*
 * Settings have no file here, so the file queries give fixed answers and setting aside succeeds
 * without work; the launch entry is constructed from the registry member.
 */
#include "settings/PlatformSettingsBackends.h"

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
