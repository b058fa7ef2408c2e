#pragma once

#include <optional>
#include <string>

class SettingsStore;

// The setup dialog's fields as the user edits them: numbers as the text of their boxes, the
// switches as ticks.
struct SetupEntries {
    // Each number box holds this many characters, so a number stays below 100 000.
    static constexpr int kNumberBoxLength = 5;

    std::string port;
    std::string maxMessages;
    bool relay = false;
    std::string relayIP;
    std::string relayPort;
    std::string trustedRelays;  // dotted addresses separated by commas
    bool launchOnStartup = false;

    // What the dialog shows when it opens: the settings held in memory and the launch switch
    // as the caller read it.
    static SetupEntries FromSettings(const SettingsStore& settings, bool launchOnStartup);

    // OK: takes the entries into the settings, saves them and sets the launch switch.
    //
    // A number box is read left to right, blanks skipped and digits gathered; an empty box is
    // 0. A box holding anything else keeps the setting's old value, without a word, because
    // that is what the user sees the monitor go on using. The trusted relays are stored in
    // their canonical form.
    //
    // Returns the first malformed trusted relay entry (empty for an empty entry such as the
    // one in "a,,b"), and then changes and writes nothing; returns nothing when all was taken.
    std::optional<std::string> Confirm(SettingsStore& settings) const;
};
