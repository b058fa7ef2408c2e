/*
 * Builds the registry and launch entry for the platform; on Windows the entry is constructed from
 * the registry.
 */
#include "settings/PlatformSettingsBackends.h"

#ifdef _WIN32

PlatformSettingsBackends::PlatformSettingsBackends(const std::string&) : launchEntry_(registry_) {}

#else

PlatformSettingsBackends::PlatformSettingsBackends(const std::string& appName)
    : registry_(RegFileRegistry::DefaultPath()),
      launchEntry_(XdgAutostartEntry::DefaultPath(), appName) {}

#endif
