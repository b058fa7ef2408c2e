#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ILaunchEntry.h"
#include "core/settings/IRegistry.h"
#include "core/settings/ReplacedSetting.h"
#include "core/settings/SettingsValues.h"

// The monitor's operating settings, kept in the registry's settings key, and the launch at
// log-on switch. The values (SettingsValues) start at their defaults; Load overwrites them from the
// registry and Save writes them back. A setting that cannot be read keeps its default; settings
// that cannot be written live on in memory for this run, and Save says so.
class SettingsStore : public SettingsValues {
  public:
    static constexpr std::string_view kSettingsKey = "SOFTWARE\\Halvane\\SysLog";

    // Each value is read into a buffer of this many bytes; a longer one counts as absent.
    static constexpr size_t kValueBufferSize = 100;
    // The trusted relay list is read into a larger buffer, room for as many full-length
    // addresses as the router table has slots.
    static constexpr size_t kTrustedRelaysBufferSize = 4096;
    // The forwarding host and the file paths too (forwarding's and the TLS listener's): a path may
    // be long, and a host name too long to be one should read as what it is, so that its check can
    // say so.
    static constexpr size_t kForwardTextBufferSize = 4096;

    // Both must outlive the store.
    SettingsStore(IRegistry& registry, ILaunchEntry& launchEntry)
        : registry_(registry), launchEntry_(launchEntry) {}

    // False, leaving every field as it is, when the settings key does not exist. Never
    // creates the key. A stored port the monitor cannot use takes its default and is listed
    // in Replaced().
    bool Load();
    // Writes every field into an existing settings key in one change. False, with nothing
    // written, when the key is absent or the write fails.
    bool Save();
    // The values the last Load replaced; empty again once a Save has written what is used.
    const std::vector<ReplacedSetting>& Replaced() const { return replaced_; }

    // Whether launch at log-on is on. Creates the settings key, with the switch off, when it
    // is absent.
    bool ReadLaunchOnStartup();
    // Sets or removes the launch entry and then records the switch beside the settings; false
    // when the entry could not be made as asked. The switch is recorded as on only once the
    // entry is written, and stays on while an entry that could not be removed still starts
    // the monitor. A launch entry that cannot be opened leaves both unchanged; a settings key
    // that cannot be opened is created with the switch off, and the launch entry is left as
    // it was. Switching off where no entry can be is no failure.
    bool WriteLaunchOnStartup(bool on);

    // The full path of the running executable; empty when the system does not tell it.
    static std::string ExecutablePath();

  private:
    int32_t ReadNumber(std::string_view name, int32_t fallback) const;
    int32_t ReadPort(std::string_view name, int32_t fallback);
    // A stream listener's port, which may also be 0.
    int32_t ReadStreamPort(std::string_view name, int32_t fallback);
    // The stored number when `rule` takes it, else `fallback`, the stored one listed in Replaced.
    int32_t ReadCheckedPort(std::string_view name, int32_t fallback, bool (*rule)(int32_t));
    void ReadStreams();
    void ReadHistory();
    // `fallback` when the value is absent or does not fit the buffer.
    std::string ReadText(std::string_view name, size_t bufferSize,
                         std::string_view fallback = {}) const;

    IRegistry& registry_;
    ILaunchEntry& launchEntry_;
    std::vector<ReplacedSetting> replaced_;
};
