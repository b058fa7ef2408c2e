/*
 * Checks the way from stored settings to the texts of a setup dialog and back. FromSettings fills
 * the entries, a test types over some of them, and Confirm validates them, takes them into the
 * settings and saves these to the registry along with the launch entry. CheckForwarding and
 * CheckStreams judge the forwarding and listener entries without taking them. The tests share an
 * in-memory registry, and many type a second, valid entry next to a bad one to show that a refusal
 * takes nothing at all.
 */
#include "core/dialogs/SetupEntries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings/MemoryRegistry.h"
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr std::string_view kKey = SettingsStore::kSettingsKey;
using Result = SetupEntries::Result;
const Result kSaved{Result::Kind::Saved};

// The constructor changes the settings in memory and saves nothing, so a value found in the
// registry later was written by Confirm. The unusual figures tell a kept setting from one that
// fell back to its default.
class SetupEntriesTest : public testing::Test {
  protected:
    // A machine with the Run key and the settings key, holding settings unlike the defaults.
    SetupEntriesTest() {
        registry.CreateKey(RunKeyLaunchEntry::kRunKey);
        registry.CreateKey(kKey);
        settings.port = 700;
        settings.maxMessages = 300;
        settings.relayPort = 900;
        settings.relayIP = "10.0.0.9";
        settings.trustedRelays = "10.0.0.7";
    }

    // Entries are filled from what the settings hold at the call, so a test that needs other
    // settings changes them first.
    SetupEntries Opened() { return SetupEntries::FromSettings(settings, false); }

    // The order of these members matters: the launch entry is built on the registry and the store
    // on both, and members are constructed in the order they are declared.
    MemoryRegistry registry;
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore settings{registry, launchEntry};
};

struct NumberCase {
    std::string text;
    // What the setting holds after Confirm; 300 is the fixture's figure and means that the text
    // was not taken.
    int32_t maxMessages;
};

class NumberBoxRule : public SetupEntriesTest, public testing::WithParamInterface<NumberCase> {};

// Blanks are dropped even between digits, so "5 14" gives 514, and a box with nothing left reads
// as 0. Letters and signs make the text no number at all: Confirm still succeeds, but the setting
// stays at 300.
TEST_P(NumberBoxRule, BlanksAreSkippedDigitsReadAndAnythingElseKeepsTheOldValue) {
    SetupEntries entries = Opened();
    entries.maxMessages = GetParam().text;
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    EXPECT_EQ(settings.maxMessages, GetParam().maxMessages);
}

// Any number the box holds is a limit; 0 keeps no lines.
INSTANTIATE_TEST_SUITE_P(Texts, NumberBoxRule,
                         testing::Values(NumberCase{"5 14", 514}, NumberCase{" 2000 ", 2000},
                                         NumberCase{"99999", 99999}, NumberCase{"", 0},
                                         NumberCase{"   ", 0}, NumberCase{"51a", 300},
                                         NumberCase{"-1", 300}, NumberCase{"+5", 300}));

struct PortCase {
    bool relayPortBox;  // else the syslog port box
    bool relay;
    std::string text;
    std::optional<int32_t> taken;  // nothing: refused
};

class PortRange : public SetupEntriesTest, public testing::WithParamInterface<PortCase> {};

// Ports from 1 to 65535 are taken. An empty box reads as 0 and is refused like a typed 0, whereas
// "51a" is no number and leaves the old port in place with the save going through. The relay port
// is checked even while relaying is off.
TEST_P(PortRange, APortBoxTakesOnlyAUdpPort) {
    const PortCase& c = GetParam();
    SetupEntries entries = Opened();
    entries.maxMessages = "50";
    entries.relay = c.relay;
    (c.relayPortBox ? entries.relayPort : entries.port) = c.text;
    // Each box has its own refusal, so the result tells which of the two ports was wrong.
    const Result::Kind refusal =
        c.relayPortBox ? Result::Kind::RelayPortOutOfRange : Result::Kind::SyslogPortOutOfRange;
    EXPECT_EQ(entries.Confirm(settings), c.taken ? kSaved : Result{refusal});
    const int32_t taken = c.relayPortBox ? settings.relayPort : settings.port;
    // After a refusal the setting must still hold the fixture's port, 900 for the relay and 700
    // for syslog.
    EXPECT_EQ(taken, c.taken.value_or(c.relayPortBox ? 900 : 700));
    // The 50 typed into the other box is valid by itself, so a setting still at 300 shows that a
    // refused port holds back the remaining entries too.
    EXPECT_EQ(settings.maxMessages, c.taken ? 50 : 300);
    // Holds for the relay port cases as well: a successful Confirm writes the syslog port
    // whichever box was changed, and a refused one writes nothing.
    EXPECT_EQ(registry.ReadValue(kKey, "Port").has_value(), c.taken.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PortRange,
    testing::Values(PortCase{false, false, "1", 1}, PortCase{false, false, "65535", 65535},
                    PortCase{false, false, "6 5535", 65535}, PortCase{false, false, "0", {}},
                    PortCase{false, false, "", {}}, PortCase{false, false, "65536", {}},
                    PortCase{false, false, "70000", {}},
                    // Not a number: the old port goes on, as with any number box.
                    PortCase{false, false, "51a", 700}, PortCase{true, true, "1", 1},
                    PortCase{true, true, "65535", 65535}, PortCase{true, true, "0", {}},
                    PortCase{true, true, "99999", {}},
                    // Unused while relaying is off, but saved for when it is on.
                    PortCase{true, false, "99999", {}}, PortCase{true, false, "", {}},
                    PortCase{true, false, "1514", 1514}));

// Each box gets a different outcome, two distinct numbers and one kept value, so any two boxes
// swapped on the way to the settings would fail here.
TEST_F(SetupEntriesTest, EachNumberBoxGoesToItsOwnSetting) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.maxMessages = "x";
    entries.relayPort = "1514";
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    EXPECT_EQ(settings.port, 2000);
    EXPECT_EQ(settings.maxMessages, 300);
    EXPECT_EQ(settings.relayPort, 1514);
}

TEST_F(SetupEntriesTest, OkSavesEveryFieldAndTheLaunchSwitch) {
    SetupEntries entries = Opened();
    entries.relay = true;
    entries.relayIP = "192.168.1.20";
    entries.trustedRelays = " 10.0.0.1 , 10.0.0.2";
    entries.launchOnStartup = true;
    ASSERT_EQ(entries.Confirm(settings), kSaved);

    // A second store on the same registry sees what was saved, not what the first store still
    // holds in memory.
    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 700);
    EXPECT_EQ(reloaded.maxMessages, 300);
    EXPECT_EQ(reloaded.relay, 1);
    EXPECT_EQ(reloaded.relayIP, "192.168.1.20");
    EXPECT_EQ(reloaded.relayPort, 900);
    // The list is saved in a tidy form: the blanks around each address go and single commas join
    // them.
    EXPECT_EQ(reloaded.trustedRelays, "10.0.0.1,10.0.0.2");
    EXPECT_TRUE(reloaded.ReadLaunchOnStartup());
    // The switch also has to reach the Run key, where the entry is named "Syslog".
    EXPECT_TRUE(registry.ReadValue(RunKeyLaunchEntry::kRunKey, "Syslog"));
}

struct HistoryCase {
    std::string days;
    std::string megabytes;
    Result::Kind kind;
    // The retention in the settings after Confirm; 30 days and 2048 MB are the defaults, which the
    // fixture leaves alone.
    int32_t keptDays;
    uint32_t keptMB;
};

class HistoryBoxes : public SetupEntriesTest, public testing::WithParamInterface<HistoryCase> {};

// A retention the store cannot keep is refused, and nothing is taken; a box holding no number
// keeps what the history uses now.
TEST_P(HistoryBoxes, TakeOnlyARetentionTheStoreCanKeep) {
    SetupEntries entries = Opened();
    // Switching the history off does not skip the range checks. It also serves as the witness: the
    // setting turns to 0 only when Confirm saves, and stays 1 after a refusal.
    entries.history = false;
    entries.historyDays = GetParam().days;
    entries.historyMB = GetParam().megabytes;
    EXPECT_EQ(entries.Confirm(settings).kind, GetParam().kind);
    EXPECT_EQ(settings.historyDays, GetParam().keptDays);
    EXPECT_EQ(settings.historyMB, GetParam().keptMB);
    EXPECT_EQ(settings.history, GetParam().kind == Result::Kind::Saved ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HistoryBoxes,
    testing::Values(HistoryCase{"7", "100", Result::Kind::Saved, 7, 100},
                    HistoryCase{"36500", "1048576", Result::Kind::Saved, 36500, 1048576},
                    HistoryCase{"x", "", Result::Kind::HistoryMBOutOfRange, 30, 2048},
                    HistoryCase{"x", "y", Result::Kind::Saved, 30, 2048},
                    HistoryCase{"0", "100", Result::Kind::HistoryDaysOutOfRange, 30, 2048},
                    HistoryCase{"36501", "100", Result::Kind::HistoryDaysOutOfRange, 30, 2048},
                    HistoryCase{"7", "1048577", Result::Kind::HistoryMBOutOfRange, 30, 2048}));

// Guards the round trip: an untouched dialog must not alter a setting when OK is pressed.
TEST_F(SetupEntriesTest, OkWithNothingChangedSavesTheSameSettingsAgain) {
    settings.relay = 5;  // any non-zero number means on, and is saved as 1
    ASSERT_EQ(Opened().Confirm(settings), kSaved);
    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 700);
    EXPECT_EQ(reloaded.maxMessages, 300);
    EXPECT_EQ(reloaded.relay, 1);
    EXPECT_EQ(reloaded.relayIP, "10.0.0.9");
    EXPECT_EQ(reloaded.relayPort, 900);
    EXPECT_EQ(reloaded.trustedRelays, "10.0.0.7");
}

// The entry holds "german" for a stored "German", so the language is recognised whatever its case.
TEST_F(SetupEntriesTest, TheLanguageShowsInItsOwnSpellingAndIsSaved) {
    settings.language = "German";  // as a user may have typed it into the file
    SetupEntries entries = Opened();
    EXPECT_EQ(entries.language, "german");
    entries.language = "french";
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.language, "french");
}

struct MalformedCase {
    std::string relayIP;
    std::string trustedRelays;
    Result result;
};

class MalformedRelay : public SetupEntriesTest,
                       public testing::WithParamInterface<MalformedCase> {};

// The new port and the launch switch are fine by themselves. They show that the relay entries are
// checked before anything is changed in the settings, in the settings key or in the Run key.
TEST_P(MalformedRelay, IsNamedAndNothingIsTakenOrWritten) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.relay = true;
    entries.relayIP = GetParam().relayIP;
    entries.trustedRelays = GetParam().trustedRelays;
    entries.launchOnStartup = true;
    EXPECT_EQ(entries.Confirm(settings), GetParam().result);
    EXPECT_EQ(settings.port, 700);
    EXPECT_EQ(settings.relay, 0);
    EXPECT_EQ(settings.relayIP, "10.0.0.9");
    EXPECT_EQ(settings.trustedRelays, "10.0.0.7");
    EXPECT_FALSE(registry.ReadValue(kKey, "Port"));
    EXPECT_FALSE(registry.ReadValue(kKey, "Launch on Startup"));
    EXPECT_FALSE(registry.ReadValue(RunKeyLaunchEntry::kRunKey, "Syslog"));
}

// The relay address is well formed here, so the list alone can be at fault. The second argument is
// the one entry that the result has to name.
MalformedCase Trusted(std::string relays, std::string malformed) {
    return {"10.0.0.1", std::move(relays), {Result::Kind::MalformedTrustedRelay, malformed}};
}

// For a bad relay address the result carries the kind alone, with no text to name.
MalformedCase RelayAddress(std::string address) {
    return {std::move(address), "", {Result::Kind::MalformedRelayAddress}};
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedRelay,
    testing::Values(Trusted("10.0.0.1, 10.0.0.300 ,10.0.0.2", "10.0.0.300"),
                    Trusted("10.0.0.1,,10.0.0.2", ""), Trusted("10.0.0.1,", ""),
                    Trusted("relay.lan", "relay.lan"), Trusted("10.0.0.01", "10.0.0.01"),
                    // The system's resolver would read these as 192.168.0.1 and 10.0.0.1.
                    RelayAddress("192.168.1"), RelayAddress("10.1"), RelayAddress("192.168.1."),
                    RelayAddress("192.168.1.256"), RelayAddress("1.2.3.4.5"),
                    RelayAddress("")));  // nowhere to relay to

class RelayAddressWhileOff : public SetupEntriesTest,
                             public testing::WithParamInterface<std::string> {};

// Nothing is relayed, so nothing is looked at: what a user left in the disabled box, or a
// host name the settings file holds, is kept as it is.
TEST_P(RelayAddressWhileOff, IsKeptUnlooked) {
    SetupEntries entries = Opened();
    entries.relayIP = GetParam();
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    EXPECT_EQ(settings.relayIP, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, RelayAddressWhileOff,
                         testing::Values("", "192.168", "relay.example.lan", "10.0.0.1"));

TEST_F(SetupEntriesTest, ALaunchEntryThatCannotBeWrittenIsSaidSoAfterTheSettingsAreSaved) {
    // Without its key the launch entry has nowhere to go, while the settings key still takes
    // writes.
    registry.DeleteKey(RunKeyLaunchEntry::kRunKey);
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.launchOnStartup = true;
    EXPECT_EQ(entries.Confirm(settings), Result{Result::Kind::LaunchNotSaved});
    // The settings are written before the launch entry, so the new port is in the registry
    // although Confirm reports a failure.
    EXPECT_EQ(registry.ReadValue(kKey, "Port"), RegValue::Dword(2000));
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_FALSE(reloaded.ReadLaunchOnStartup());
}

TEST_F(SetupEntriesTest, SettingsThatCannotBeWrittenAreHeldAndSaidSo) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.launchOnStartup = true;
    // Refused only after the entries are filled in, so Confirm itself is what meets the failing
    // write.
    registry.SetWritable(false);
    EXPECT_EQ(entries.Confirm(settings), Result{Result::Kind::NotSaved});
    EXPECT_EQ(settings.port, 2000);  // in effect for this run
    registry.SetWritable(true);
    // The failed save leaves nothing behind, and the launch entry is missing as well. The result
    // is NotSaved, not LaunchNotSaved, because the settings come first.
    EXPECT_FALSE(registry.ReadValue(kKey, "Port"));
    EXPECT_FALSE(registry.ReadValue(RunKeyLaunchEntry::kRunKey, "Syslog"));
}

// A stored 0 stands for the usual port of the transport: 6514 for "tls", and 514 for the unknown
// "sctp". A stored port such as 1514 is shown as it is, whatever the transport.
TEST_F(SetupEntriesTest, ThePortBoxShowsTheTransportsUsualPortForAStoredZero) {
    settings.forwardTransport = "tls";
    EXPECT_EQ(Opened().forwardPort, "6514");
    settings.forwardTransport = "sctp";  // refused at start-up; the box shows the first choice's
    EXPECT_EQ(Opened().forwardPort, "514");
    settings.forwardPort = 1514;
    EXPECT_EQ(Opened().forwardPort, "1514");
}

struct ForwardPortCase {
    bool forward;
    std::string text;
    // Nothing means that the entries would be accepted.
    std::optional<ForwardProblem> problem;
};

class ForwardPortBox : public SetupEntriesTest,
                       public testing::WithParamInterface<ForwardPortCase> {};

// The entries are checked as they would be taken, and nothing is taken by checking.
TEST_P(ForwardPortBox, IsRefusedUnlessDigitsWhileForwardingIsOn) {
    SetupEntries entries = Opened();
    entries.forward = GetParam().forward;
    // A host and a known transport are filled in, so that the port text is the only thing left to
    // complain about.
    entries.forwardHost = "logs.example.org";
    entries.forwardTransport = "tcp";
    entries.forwardPort = GetParam().text;
    const ForwardSettingsCheck check = entries.CheckForwarding(settings);
    EXPECT_EQ(check.problem, GetParam().problem);
    EXPECT_EQ(settings.forward, 0);
    EXPECT_EQ(settings.forwardHost, "");
}

// The problem quotes the text exactly as typed. Blanks are not skipped here as they are in the
// syslog port box, so " 514" is refused and quoted with its blank.
ForwardProblem NotAPort(const std::string& text) {
    return {.valueName = "ForwardPort", .value = text, .kind = ForwardProblemKind::NotAPort};
}

INSTANTIATE_TEST_SUITE_P(Texts, ForwardPortBox,
                         testing::Values(ForwardPortCase{true, "1514", std::nullopt},
                                         ForwardPortCase{
                                             true, "", std::nullopt},  // the transport's usual port
                                         ForwardPortCase{true, "abc", NotAPort("abc")},
                                         ForwardPortCase{true, " 514", NotAPort(" 514")},
                                         ForwardPortCase{true, "70000", NotAPort("70000")},
                                         ForwardPortCase{false, "abc", std::nullopt}));

// The port is worked out when the configuration is built and not when the entry is saved. The
// check yields 6514 for "tls", yet the settings keep 0, so a later change of transport brings that
// transport's own usual port.
TEST_F(SetupEntriesTest, AnEmptyForwardPortTakesTheChosenTransportsUsualPort) {
    SetupEntries entries = Opened();
    entries.forward = true;
    entries.forwardHost = "127.0.0.1";
    entries.forwardTransport = "tls";
    entries.forwardPort = "";
    const ForwardSettingsCheck check = entries.CheckForwarding(settings);
    // Has to stop the test if there is no configuration, as the next line reads through it.
    ASSERT_TRUE(check.config);
    EXPECT_EQ(check.config->port, 6514);
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    EXPECT_EQ(settings.forward, 1);
    EXPECT_EQ(settings.forwardPort, 0);
    EXPECT_EQ(settings.forwardTransport, "tls");
}

// A stored 0 shows as "0" here, because for a listener it means off; the forwarding port shows the
// transport's usual port instead. The CA file is never typed over and has to come through the save
// unchanged.
TEST_F(SetupEntriesTest, TheListenerEntriesShowTheSettingsAndAreSaved) {
    settings.tcpPort = 0;
    settings.tlsCaFile = "/etc/quolmar/clients-ca.pem";
    SetupEntries entries = Opened();
    EXPECT_EQ(entries.tcpPort, "0");
    EXPECT_EQ(entries.tlsPort, "6514");
    EXPECT_EQ(entries.maxConnections, "256");
    EXPECT_EQ(entries.tlsCaFile, "/etc/quolmar/clients-ca.pem");
    entries.tcpPort = "1514";
    entries.tlsPort = "";  // an emptied port box is 0: off
    entries.tlsCertFile = "/etc/quolmar/server.pem";
    entries.tlsKeyFile = "/etc/quolmar/server.key";
    entries.maxConnections = "64";
    ASSERT_EQ(entries.Confirm(settings), kSaved);
    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.tcpPort, 1514);
    EXPECT_EQ(reloaded.tlsPort, 0);
    EXPECT_EQ(reloaded.tlsCertFile, "/etc/quolmar/server.pem");
    EXPECT_EQ(reloaded.tlsKeyFile, "/etc/quolmar/server.key");
    EXPECT_EQ(reloaded.tlsCaFile, "/etc/quolmar/clients-ca.pem");
    EXPECT_EQ(reloaded.maxConnections, 64);
}

struct StreamPortCase {
    std::string tcp;
    std::string tls;
    std::optional<StreamListenProblem> problem;
};

class StreamPortBoxes : public SetupEntriesTest,
                        public testing::WithParamInterface<StreamPortCase> {};

// The entries are checked as they would be taken, and nothing is taken by checking. No TLS
// files are set, so TLS only waits for them.
TEST_P(StreamPortBoxes, AreRefusedUnlessAPortOrZeroAndEachTheirOwn) {
    SetupEntries entries = Opened();
    entries.tcpPort = GetParam().tcp;
    entries.tlsPort = GetParam().tls;
    EXPECT_EQ(entries.CheckStreams(settings).problem, GetParam().problem);
    EXPECT_EQ(settings.tcpPort, 514);
    EXPECT_EQ(settings.tlsPort, 6514);
}

StreamListenProblem StreamProblem(std::string valueName, std::string text,
                                  StreamListenProblemKind kind) {
    return {std::move(valueName), std::move(text), kind};
}

// When both boxes hold the same port, the TLS one is named. Two zeros are no clash, since both
// listeners are off, and an empty box counts as zero. A blank before the digits makes the text no
// port, and 70000 is refused for being above 65535.
INSTANTIATE_TEST_SUITE_P(
    Texts, StreamPortBoxes,
    testing::Values(
        StreamPortCase{"514", "6514", std::nullopt},
        // The UDP syslog port is 700 here: TCP may share it, another protocol.
        StreamPortCase{"700", "", std::nullopt}, StreamPortCase{"", "0", std::nullopt},
        StreamPortCase{"0", "0", std::nullopt}, StreamPortCase{"0", "514", std::nullopt},
        StreamPortCase{"abc", "6514",
                       StreamProblem("TcpPort", "abc", StreamListenProblemKind::NotAPort)},
        StreamPortCase{"514", " 6514",
                       StreamProblem("TlsPort", " 6514", StreamListenProblemKind::NotAPort)},
        StreamPortCase{"70000", "6514",
                       StreamProblem("TcpPort", "70000", StreamListenProblemKind::NotAPort)},
        StreamPortCase{"1514", "1514",
                       StreamProblem("TlsPort", "1514", StreamListenProblemKind::SamePort)}));

struct ConnectionsCase {
    std::string text;
    Result::Kind kind;
    // The setting after Confirm; 256 is the default and so means that nothing was taken.
    int32_t kept;
};

class ConnectionsBox : public SetupEntriesTest,
                       public testing::WithParamInterface<ConnectionsCase> {};

// A number the listeners cannot hold is refused, and nothing is taken; a box holding no
// number keeps what the listeners hold now.
TEST_P(ConnectionsBox, TakesOnlyANumberTheListenersHold) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.maxConnections = GetParam().text;
    EXPECT_EQ(entries.Confirm(settings).kind, GetParam().kind);
    EXPECT_EQ(settings.maxConnections, GetParam().kept);
    EXPECT_EQ(settings.port, GetParam().kind == Result::Kind::Saved ? 2000 : 700);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConnectionsBox,
    testing::Values(ConnectionsCase{"1", Result::Kind::Saved, 1},
                    ConnectionsCase{"4096", Result::Kind::Saved, 4096},
                    ConnectionsCase{"x", Result::Kind::Saved, 256},
                    ConnectionsCase{"0", Result::Kind::MaxConnectionsOutOfRange, 256},
                    ConnectionsCase{"", Result::Kind::MaxConnectionsOutOfRange, 256},
                    ConnectionsCase{"4097", Result::Kind::MaxConnectionsOutOfRange, 256}));

}  // namespace
