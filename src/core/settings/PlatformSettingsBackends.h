#pragma once

#include <string>

#include "settings/ILaunchEntry.h"
#include "settings/IRegistry.h"
#ifdef _WIN32
#include "settings/RunKeyLaunchEntry.h"
#include "settings/Win32Registry.h"
#else
#include "settings/RegFileRegistry.h"
#include "settings/XdgAutostartEntry.h"
#endif

// Where the settings and the launch entry live on the system the monitor runs on: the
// registry and its Run key on Windows; elsewhere a registry file and an autostart entry in
// the user's configuration folder.
class PlatformSettingsBackends {
  public:
    // `appName` is the name the launch entry shows where the system shows one, in UTF-8.
    explicit PlatformSettingsBackends(const std::string& appName);

    IRegistry& Registry() { return registry_; }
    ILaunchEntry& LaunchEntry() { return launchEntry_; }

  private:
#ifdef _WIN32
    Win32Registry registry_;
    RunKeyLaunchEntry launchEntry_;
#else
    RegFileRegistry registry_;
    XdgAutostartEntry launchEntry_;
#endif
};
