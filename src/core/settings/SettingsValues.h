#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/syslog/StreamAdmission.h"
#include "core/watch/RouterActivity.h"

// The values of the monitor's settings, each at its default until read. A plain value, so
// that the settings before and after a change can be held side by side (SettingsChange).
struct SettingsValues {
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

    // Every accepted line kept on disk: on, for the last 30 days and at most 2 GB.
    static constexpr int32_t kDefaultHistory = 1;
    static constexpr int32_t kDefaultHistoryDays = 30;
    static constexpr uint32_t kDefaultHistoryMB = 2048;
    // A retention the store can keep: at least a day and a megabyte, at most a hundred years
    // and a terabyte.
    static constexpr int32_t kMostHistoryDays = 36500;
    static constexpr uint32_t kMostHistoryMB = 1u << 20;

    // Syslog over TCP on the usual syslog port, and over TLS on its own usual port once a
    // certificate and its key are set; 0 switches either off.
    static constexpr int32_t kDefaultTlsPort = 6514;
    // The connections both listeners hold at once; 16 from one address is fixed.
    static constexpr int32_t kDefaultMaxConnections = StreamAdmission::kDefaultMost;
    static constexpr int32_t kMostMaxConnections = 4096;

    static constexpr std::string_view kDefaultForwardTransport = "udp";
    static constexpr std::string_view kDefaultForwardFormat = "rfc5424";

    // The language the monitor starts in; see LanguageChoice::SettingNamed.
    static constexpr std::string_view kDefaultLanguage = "automatic";

    int32_t port = kDefaultPort;                // UDP port of the syslog socket
    int32_t maxMessages = kDefaultMaxMessages;  // limit of each router's log lists
    int32_t relay = kDefaultRelay;              // non-zero: relay received datagrams
    int32_t relayPort = kDefaultRelayPort;      // UDP port of the relay host
    std::string relayIP;                        // dotted address of the relay host
    std::string trustedRelays;  // dotted addresses joined by commas, see TrustedRelayList
    uint32_t memoryBudgetMB = kDefaultMemoryBudgetMB;  // of all log lists, see MemoryBudgetBytes
    uint32_t logColumns = kDefaultLogColumns;          // kLogColumn... bits; others read as unset
    int32_t silenceFactor = RouterActivity::kDefaultSilenceFactor;  // below 1 reads as the default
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
    // Syslog over TCP and TLS, as stored; CheckStreamListenSettings makes sense of it.
    int32_t tcpPort = kDefaultPort;     // 0: no TCP listener; not stored, the UDP port
    int32_t tlsPort = kDefaultTlsPort;  // 0: no TLS listener
    std::string tlsCertFile;            // the listener's certificate, with tlsKeyFile
    std::string tlsKeyFile;
    std::string tlsCaFile;  // set: a client must show a certificate these CAs signed
    int32_t maxConnections = kDefaultMaxConnections;  // over TCP and TLS together
    int32_t history = kDefaultHistory;                // non-zero: keep every accepted line on disk
    int32_t historyDays = kDefaultHistoryDays;        // lines older than this many days go
    uint32_t historyMB = kDefaultHistoryMB;           // past this size the oldest lines go

    // Each rule's text as stored (RuleText reads it), in order; see RuleSettings.
    std::vector<std::string> rules;

    // Read once at start-up: the windows' texts are chosen before any window is built.
    std::string language{kDefaultLanguage};  // "automatic", "english", "french" or "german"

    static bool IsPort(int32_t number) { return number >= kLowestPort && number <= kHighestPort; }
    // A stream listener's port: 0 for off.
    static bool IsStreamPort(int32_t number) { return number == 0 || IsPort(number); }
    static bool IsMaxConnections(int64_t count) {
        return count >= 1 && count <= kMostMaxConnections;
    }
    static bool IsHistoryDays(int64_t days) { return days >= 1 && days <= kMostHistoryDays; }
    static bool IsHistoryMB(int64_t megabytes) {
        return megabytes >= 1 && megabytes <= kMostHistoryMB;
    }
};
