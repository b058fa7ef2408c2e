#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ILaunchEntry.h"
#include "settings/IRegistry.h"
#include "settings/ReplacedSetting.h"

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
    // The UDP ports a socket can be bound to or sent to.
    static constexpr int32_t kLowestPort = 1;
    static constexpr int32_t kHighestPort = 65535;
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
    // The forwarding host and file paths too: a path may be long, and a host name too long to
    // be one should read as what it is, so that its check can say so.
    static constexpr size_t kForwardTextBufferSize = 4096;
    static constexpr std::string_view kDefaultForwardTransport = "udp";
    static constexpr std::string_view kDefaultForwardFormat = "rfc5424";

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
    // Forwarding to a central syslog server, as stored; CheckForwardSettings makes sense of it.
    int32_t forward = 0;      // non-zero: forward every accepted line
    std::string forwardHost;  // host name or address of the server
    int32_t forwardPort = 0;  // 0: the transport's usual port
    std::string forwardTransport{kDefaultForwardTransport};  // "udp", "tcp" or "tls"
    std::string forwardFormat{kDefaultForwardFormat};        // "rfc5424" or "rfc3164"
    std::string forwardCaFile;    // TLS only: empty for the system's certificates
    std::string forwardCertFile;  // TLS only: this monitor's certificate, with forwardKeyFile
    std::string forwardKeyFile;
    uint32_t forwardSpoolMB = 0;  // most the spool may hold; 0: the usual 256 MB

    static bool IsPort(int32_t number) { return number >= kLowestPort && number <= kHighestPort; }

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
    // `fallback` when the value is absent or does not fit the buffer.
    std::string ReadText(std::string_view name, size_t bufferSize,
                         std::string_view fallback = {}) const;

    IRegistry& registry_;
    ILaunchEntry& launchEntry_;
    std::vector<ReplacedSetting> replaced_;
};
