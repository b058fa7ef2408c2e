#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/forward/ForwardConfig.h"
#include "core/listen/StreamListenConfig.h"

class SettingsStore;

// The setup dialog's fields as the user edits them: numbers as the text of their boxes, the
// switches as ticks.
struct SetupEntries {
    // A user types at most this many characters into a number box; a stored number that is
    // longer is shown and kept whole.
    static constexpr int kNumberBoxLength = 5;

    std::string port;
    std::string maxMessages;
    bool relay = false;
    std::string relayIP;
    std::string relayPort;
    std::string trustedRelays;  // dotted addresses separated by commas
    bool launchOnStartup = false;

    // Forwarding, with the settings file's words for the transport and the format. The port
    // box shows the transport's usual port where the stored port is 0; empty, it means that
    // port again.
    bool forward = false;
    std::string forwardHost;
    std::string forwardPort;
    std::string forwardTransport;
    std::string forwardFormat;
    std::string forwardCaFile;
    std::string forwardCertFile;
    std::string forwardKeyFile;

    // Syslog over TCP and TLS: the ports (0: off), the TLS files and the connections at most.
    std::string tcpPort;
    std::string tlsPort;
    std::string tlsCertFile;
    std::string tlsKeyFile;
    std::string tlsCaFile;
    std::string maxConnections;

    // The Language setting in the settings file's word, taken at the next start.
    std::string language;

    // The rules' texts as the Rules dialog left them.
    std::vector<std::string> rules;
    // The lines kept on disk: the switch, the days and the megabytes.
    bool history = false;
    std::string historyDays;
    std::string historyMB;

    // What the dialog shows when it opens: the settings held in memory and the launch switch
    // as the caller read it.
    static SetupEntries FromSettings(const SettingsStore& settings, bool launchOnStartup);

    // What OK came to.
    struct Result {
        enum class Kind {
            Saved,
            NotSaved,        // taken into the settings, but they could not be written
            LaunchNotSaved,  // the settings saved, but not the launch entry as asked
            SyslogPortOutOfRange,
            MalformedRelayAddress,
            RelayPortOutOfRange,
            MalformedTrustedRelay,  // see `malformed`
            HistoryDaysOutOfRange,
            HistoryMBOutOfRange,
            MaxConnectionsOutOfRange,
        };
        Result(Kind kind = Kind::Saved, std::string malformed = {})
            : kind(kind), malformed(std::move(malformed)) {}

        Kind kind;
        std::string malformed;  // the first malformed trusted relay entry; empty for ",,"

        bool operator==(const Result&) const = default;
    };

    // The forwarding entries checked as the settings would hold them once taken. While
    // forwarding is on, a port box holding anything but digits is refused (ForwardPort,
    // NotAPort): a value the monitor never used is better refused than silently kept.
    ForwardSettingsCheck CheckForwarding(const SettingsStore& settings) const;

    // The listener entries checked as the settings would hold them once taken. A port box
    // holding anything but digits is refused (NotAPort), as forwarding's is; an empty one is 0,
    // which switches its listener off.
    StreamListenCheck CheckStreams(const SettingsStore& settings) const;

    // OK: takes the entries into the settings, saves them and sets the launch switch.
    //
    // A number box is read left to right, blanks skipped and digits gathered; an empty box is
    // 0. A box holding anything else keeps the setting's old value, without a word, because
    // that is what the user sees the monitor go on using. The trusted relays are stored in
    // their canonical form.
    //
    // Both ports must be 1 to 65535, the relay port too while relaying is off, so that no
    // port is saved that the socket could not use. The relay address is looked at only while
    // relaying is on, and must then be four numbers of 0 to 255: a shorter one would be
    // filled out by the system's resolver and relay to some other host. A refused value
    // changes and writes nothing; the first one in the dialog's order is named. When the
    // settings cannot be saved the launch switch is left as it was too.
    //
    // The history's days and megabytes must be numbers the store can keep (IsHistoryDays,
    // IsHistoryMB), whether history is on or off, so that switching it on needs no other edit.
    //
    // The connections at most must be a number the listeners take (IsMaxConnections).
    //
    // The forwarding and listener entries are taken as they are, the ports like the other
    // number boxes: the caller checks them first with CheckForwarding and CheckStreams.
    Result Confirm(SettingsStore& settings) const;

  private:
    void TakeForwarding(SettingsStore& settings) const;
    void TakeStreams(SettingsStore& settings) const;
};
