#pragma once

#include "core/settings/SettingsValues.h"

// What changed between two sets of settings, told by the part of the monitor that puts it
// into effect, so that each part applies exactly what concerns it and none waits for a
// restart because a comparison was forgotten. A new setting joins the part it belongs to in
// Between().
struct SettingsChange {
    bool port = false;           // the syslog socket
    bool maxMessages = false;    // the store's lists
    bool memoryBudget = false;   // the store's lists
    bool relay = false;          // relaying on or off, or its host or port
    bool trustedRelays = false;  // whose relay prefixes are believed
    bool forwarding = false;     // any forwarding value
    bool streams = false;        // the TCP and TLS listeners: any of their values
    bool silenceFactor = false;  // the watch over silent routers
    bool logColumns = false;     // the log pages' optional columns
    bool rules = false;          // the rules the monitor watches by
    bool history = false;        // the lines kept on disk: on or off, or how long and how many

    static SettingsChange Between(const SettingsValues& before, const SettingsValues& after);
    // Every part, as at start-up.
    static SettingsChange Everything();
    bool operator==(const SettingsChange&) const = default;
};
