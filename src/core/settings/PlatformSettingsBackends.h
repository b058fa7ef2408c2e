#pragma once

#include <string>

#include "core/settings/ILaunchEntry.h"
#include "core/settings/IRegistry.h"
#include "core/settings/SettingsFileProblem.h"
#ifdef _WIN32
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/settings/Win32Registry.h"
#else
#include "core/settings/RegFileRegistry.h"
#include "core/settings/XdgAutostartEntry.h"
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

    // The settings file, read afresh; always None where the settings live in the registry.
    SettingsFileProblem FileProblem() const;
    // Where the settings are kept, for messages; empty for the registry.
    std::string FilePath() const;
    // Where SetAsideFile keeps a file that cannot be read.
    std::string SetAsidePath() const;
    // Moves an unreadable settings file out of the way so that a new one can be written.
    bool SetAsideFile();
    // The system's error number of the settings file's last failure; 0 for none.
    int SystemError() const;
    // Where the launch entry is kept, for messages.
    std::string LaunchEntryPath() const;
    // The system's error number of the launch entry's last failure; 0 where unknown.
    int LaunchEntryError() const;

  private:
#ifdef _WIN32
    Win32Registry registry_;
    RunKeyLaunchEntry launchEntry_;
#else
    RegFileRegistry registry_;
    XdgAutostartEntry launchEntry_;
#endif
};
