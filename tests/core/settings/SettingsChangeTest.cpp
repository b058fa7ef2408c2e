/*
 * Checks how two sets of settings are compared to find out which parts of the program a change
 * touches. Each case edits one value of a default set and names the single flag that may then be
 * set. The remaining tests cover the two ends: everything changed, and nothing changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/settings/SettingsChange.h"

namespace {

// One edit and the flag it must raise. The flag is held as a pointer to member, so one loop can
// set a different flag for each case.
struct Case {
    std::string what;
    std::function<void(SettingsValues&)> edit;
    bool SettingsChange::*part;
};

// Each value lands in the one part that puts it into effect, and in no other.
TEST(SettingsChange, EachValueChangesItsOwnPart) {
    // Several values may share a flag: the relay switch, host and port all raise relay, since they
    // take effect together. A setting without a row here has its flag unchecked.
    const std::vector<Case> cases = {
        {"port", [](SettingsValues& s) { s.port = 5514; }, &SettingsChange::port},
        {"messages", [](SettingsValues& s) { s.maxMessages = 0; }, &SettingsChange::maxMessages},
        {"budget", [](SettingsValues& s) { s.memoryBudgetMB = 64; }, &SettingsChange::memoryBudget},
        {"relay on", [](SettingsValues& s) { s.relay = 1; }, &SettingsChange::relay},
        {"relay host", [](SettingsValues& s) { s.relayIP = "10.0.0.9"; }, &SettingsChange::relay},
        {"relay port", [](SettingsValues& s) { s.relayPort = 5140; }, &SettingsChange::relay},
        {"trusted", [](SettingsValues& s) { s.trustedRelays = "10.0.0.5"; },
         &SettingsChange::trustedRelays},
        {"forward on", [](SettingsValues& s) { s.forward = 1; }, &SettingsChange::forwarding},
        {"forward host", [](SettingsValues& s) { s.forwardHost = "logs"; },
         &SettingsChange::forwarding},
        {"forward port", [](SettingsValues& s) { s.forwardPort = 6514; },
         &SettingsChange::forwarding},
        {"transport", [](SettingsValues& s) { s.forwardTransport = "tls"; },
         &SettingsChange::forwarding},
        {"format", [](SettingsValues& s) { s.forwardFormat = "rfc3164"; },
         &SettingsChange::forwarding},
        {"CA", [](SettingsValues& s) { s.forwardCaFile = "/ca.pem"; }, &SettingsChange::forwarding},
        {"certificate", [](SettingsValues& s) { s.forwardCertFile = "/c.pem"; },
         &SettingsChange::forwarding},
        {"key", [](SettingsValues& s) { s.forwardKeyFile = "/k.pem"; },
         &SettingsChange::forwarding},
        {"spool", [](SettingsValues& s) { s.forwardSpoolMB = 8; }, &SettingsChange::forwarding},
        {"TCP port", [](SettingsValues& s) { s.tcpPort = 0; }, &SettingsChange::streams},
        {"TLS port", [](SettingsValues& s) { s.tlsPort = 10514; }, &SettingsChange::streams},
        {"TLS certificate", [](SettingsValues& s) { s.tlsCertFile = "/s.pem"; },
         &SettingsChange::streams},
        {"TLS key", [](SettingsValues& s) { s.tlsKeyFile = "/s.key"; }, &SettingsChange::streams},
        {"TLS CA", [](SettingsValues& s) { s.tlsCaFile = "/ca.pem"; }, &SettingsChange::streams},
        {"connections", [](SettingsValues& s) { s.maxConnections = 16; }, &SettingsChange::streams},
        {"silence", [](SettingsValues& s) { s.silenceFactor = 5; }, &SettingsChange::silenceFactor},
        {"columns", [](SettingsValues& s) { s.logColumns = 3; }, &SettingsChange::logColumns},
        {"rules", [](SettingsValues& s) { s.rules = {"r when silent 2"}; }, &SettingsChange::rules},
        {"history off", [](SettingsValues& s) { s.history = 0; }, &SettingsChange::history},
        {"history days", [](SettingsValues& s) { s.historyDays = 7; }, &SettingsChange::history},
        {"history size", [](SettingsValues& s) { s.historyMB = 64; }, &SettingsChange::history},
    };
    // Each edit must give a value other than the default, or nothing would differ and the case
    // would fail.
    const SettingsValues before;
    for (const Case& c : cases) {
        SettingsValues after = before;
        c.edit(after);
        // Starts with no flag set, then raises the one named by the case. Comparing whole objects
        // also catches a flag raised too many: a new relay port that raised port as well would
        // fail.
        SettingsChange expected;
        expected.*c.part = true;
        EXPECT_EQ(SettingsChange::Between(before, after), expected) << c.what;
    }
}

TEST(SettingsChange, EverythingHoldsEveryPart) {
    const SettingsChange everything = SettingsChange::Everything();
    // The list is kept by hand, so a new flag is checked here only once it is added.
    for (bool SettingsChange::*part :
         {&SettingsChange::port, &SettingsChange::maxMessages, &SettingsChange::memoryBudget,
          &SettingsChange::relay, &SettingsChange::trustedRelays, &SettingsChange::forwarding,
          &SettingsChange::streams, &SettingsChange::silenceFactor, &SettingsChange::logColumns,
          &SettingsChange::rules, &SettingsChange::history}) {
        EXPECT_TRUE(everything.*part);
    }
}

TEST(SettingsChange, TheSameValuesChangeNothing) {
    const SettingsValues values;
    // A default SettingsChange has no flag set, so it stands for no difference.
    EXPECT_EQ(SettingsChange::Between(values, values), SettingsChange());
}

}  // namespace
