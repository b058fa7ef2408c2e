#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ILaunchEntry.h"
#include "settings/IRegistry.h"

// The monitor's operating settings, kept in the registry's settings key, and the launch at
// log-on switch. The fields start at their defaults; Load overwrites them from the registry
// and Save writes them back. A setting that cannot be read keeps its default; settings that
// cannot be written live on in memory for this run, and Save says so.
class SettingsStore {
  public:
    static constexpr std::string_view kSettingsKey = "SOFTWARE\\Halvane\\SysLog";

    static constexpr int32_t kDefaultPort = 514;
    static constexpr int32_t kDefaultMaxMessages = 1000;
    static constexpr int32_t kDefaultRelay = 0;
    static constexpr int32_t kDefaultRelayPort = 514;
    // No budget set: the lists get the default share of the machine's memory.
    static constexpr uint32_t kDefaultMemoryBudgetMB = 0;
    // The optional columns of the log lists, bits of logColumns; none shown at first.
    static constexpr uint32_t kLogColumnSeverity = 1u << 0;
    static constexpr uint32_t kLogColumnReceived = 1u << 1;
    static constexpr uint32_t kDefaultLogColumns = 0;
    // How many usual status intervals without a word make a router silent.
    static constexpr int32_t kDefaultSilenceFactor = 3;

    // Each value is read into a buffer of this many bytes; a longer one counts as absent.
    static constexpr size_t kValueBufferSize = 100;
    // The trusted relay list is read into a larger buffer, room for as many full-length
    // addresses as the router table has slots.
    static constexpr size_t kTrustedRelaysBufferSize = 4096;

    // Both must outlive the store.
    SettingsStore(IRegistry& registry, ILaunchEntry& launchEntry)
        : registry_(registry), launchEntry_(launchEntry) {}

    int32_t port = kDefaultPort;                // UDP port of the syslog socket
    int32_t maxMessages = kDefaultMaxMessages;  // limit of each router's log lists
    int32_t relay = kDefaultRelay;              // non-zero: relay received datagrams
    int32_t relayPort = kDefaultRelayPort;      // UDP port of the relay host
    std::string relayIP;                        // dotted address of the relay host
    std::string trustedRelays;  // dotted addresses joined by commas, see TrustedRelayList
    uint32_t memoryBudgetMB = kDefaultMemoryBudgetMB;  // of all log lists, see MemoryBudgetBytes
    uint32_t logColumns = kDefaultLogColumns;          // kLogColumn... bits; others read as unset
    int32_t silenceFactor = kDefaultSilenceFactor;     // below 1 reads as the default

    // False, leaving every field as it is, when the settings key does not exist. Never
    // creates the key.
    bool Load();
    // Writes every field into an existing settings key in one change. False, with nothing
    // written, when the key is absent or the write fails.
    bool Save();
    // Whether launch at log-on is on. Creates the settings key, with the switch off, when it
    // is absent.
    bool ReadLaunchOnStartup();
    // Sets or removes the launch entry and then records the switch beside the settings. A
    // launch entry that cannot be opened leaves both unchanged; a settings key that cannot be
    // opened is created with the switch off, and the launch entry is left as it was.
    void WriteLaunchOnStartup(bool on);

    // The full path of the running executable; empty when the system does not tell it.
    static std::string ExecutablePath();

  private:
    int32_t ReadNumber(std::string_view name, int32_t fallback) const;
    std::string ReadText(std::string_view name, size_t bufferSize) const;

    IRegistry& registry_;
    ILaunchEntry& launchEntry_;
};
