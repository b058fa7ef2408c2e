/*
 * Checks how settings are loaded from and saved to a registry, here one held in memory, so that
 * the real one is not touched. Most tests put raw values under the settings key, load them and
 * compare the store's fields, or save a store and load the values into a second one. Loading and
 * saving need the key to exist; reading the launch switch creates it. The launch switch is tested
 * together with the entry under the Run key that it must agree with, including when that entry
 * cannot be changed.
 */
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/MemoryRegistry.h"
#include "core/settings/RunKeyLaunchEntry.h"

namespace {

constexpr std::string_view kKey = SettingsStore::kSettingsKey;
constexpr std::string_view kRunKey = RunKeyLaunchEntry::kRunKey;

class SettingsStoreTest : public testing::Test {
  protected:
    // A machine with the Run key that Windows always has, and no settings yet.
    SettingsStoreTest() { registry.CreateKey(kRunKey); }

    // Reads the stored value past the store, so a test sees the type and bytes really written and
    // not what the store makes of them.
    std::optional<RegValue> Setting(std::string_view name) const {
        return registry.ReadValue(kKey, name);
    }
    std::optional<RegValue> RunEntry() const { return registry.ReadValue(kRunKey, "Syslog"); }

    // The order matters: members are built from top to bottom, and the launch entry and the store
    // are both given the registry declared before them.
    MemoryRegistry registry;
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore store{registry, launchEntry};
};

// A copy of the store's basic fields that can be compared in one step. It is filled by position,
// so the order of the members counts; the last two have defaults so that most cases can leave them
// out.
struct Fields {
    int32_t port;
    int32_t maxMessages;
    int32_t relay;
    int32_t relayPort;
    std::string relayIP;
    std::string trustedRelays;
    uint32_t memoryBudgetMB;
    uint32_t logColumns = 0;
    int32_t silenceFactor = 3;
    bool operator==(const Fields&) const = default;
};

// The order must match Fields exactly. Most neighbours are plain integers, so two swapped entries
// would still compile.
Fields FieldsOf(const SettingsStore& store) {
    return {store.port,           store.maxMessages, store.relay,
            store.relayPort,      store.relayIP,     store.trustedRelays,
            store.memoryBudgetMB, store.logColumns,  store.silenceFactor};
}

// GoogleTest finds this by its name and argument type and uses it to show the values when a
// comparison fails.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << f.port << "/" << f.maxMessages << "/" << f.relay << "/" << f.relayPort << "/'"
        << f.relayIP << "'/'" << f.trustedRelays << "'/" << f.memoryBudgetMB << "/" << f.logColumns
        << "/" << f.silenceFactor;
}

// What loading gives when the key exists but holds no values: both UDP ports 514, 1000 messages,
// relaying off, no hosts, and a memory budget of 0.
const Fields kDefaults{514, 1000, 0, 514, "", "", 0};

// Loading must only look: without a key it reports false and does not create one.
TEST_F(SettingsStoreTest, CleanMachineLoadsDefaultsAndCreatesNoKey) {
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(FieldsOf(store), kDefaults);
    EXPECT_FALSE(registry.OpenKey(kKey, RegAccess::Read));
}

// With no key, the fields keep whatever they held and are not set back to defaults. That differs
// from an existing but empty key, which loads the defaults.
TEST_F(SettingsStoreTest, LoadWithoutKeyLeavesFieldsAsTheyWere) {
    store.port = 7;
    store.relayIP = "10.0.0.1";
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.port, 7);
    EXPECT_EQ(store.relayIP, "10.0.0.1");
}

// Holds a raw value with its type, so a case can store a number or text under a type the store
// would not write itself.
struct StoredValue {
    std::string name;
    RegValue value;
};

struct LoadCase {
    const char* name;
    std::vector<StoredValue> stored;
    Fields expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes a value of any length. Data with zero bytes inside needs a std::string built with an
// explicit length, since a plain literal would end at the first zero.
RegValue Bytes(std::string data) {
    return {RegValue::kBinary, std::move(data)};
}

class SettingsStoreLoad : public SettingsStoreTest, public testing::WithParamInterface<LoadCase> {};

// Stores just the values of the case and compares all the basic fields, so one bad value must not
// disturb its neighbours.
TEST_P(SettingsStoreLoad, EachValueFallsBackOnItsOwn) {
    registry.CreateKey(kKey);
    for (const StoredValue& stored : GetParam().stored) {
        registry.SetValue(kKey, stored.name, stored.value);
    }
    // The key alone is enough for success; values that are missing or unusable do not make loading
    // fail.
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(FieldsOf(store), GetParam().expected);
}

// Text is stored with a closing zero, so 98 characters take 99 bytes and 99 take 100. The first is
// the longest relay address that is read; the second already reads as empty.
const std::string k98Characters(98, '1');
const std::string k99Characters(99, '1');
// Far longer than a relay address may be, yet the list of trusted relays must come back whole.
const std::string kLongRelayList(3000, '1');

INSTANTIATE_TEST_SUITE_P(
    SettingsReadingRule, SettingsStoreLoad,
    testing::Values(
        LoadCase{"EmptyKey", {}, kDefaults},
        LoadCase{"PortWithoutMessages",
                 {{"Port", RegValue::Dword(2000)}},
                 {2000, 1000, 0, 514, "", "", 0}},
        LoadCase{"EveryValue",
                 {{"Port", RegValue::Dword(1514)},
                  {"Messages", RegValue::Dword(50)},
                  {"Relay", RegValue::Dword(1)},
                  {"RelayPort", RegValue::Dword(10514)},
                  {"RelayIP", RegValue::String("192.168.1.9")},
                  {"TrustedRelays", RegValue::String("10.0.0.1,10.0.0.2")},
                  {"MemoryBudgetMB", RegValue::Dword(2048)}},
                 {1514, 50, 1, 10514, "192.168.1.9", "10.0.0.1,10.0.0.2", 2048}},
        LoadCase{"MemoryBudgetIsUnsigned",
                 {{"MemoryBudgetMB", RegValue::Dword(0xFFFFFFFF)}},
                 {514, 1000, 0, 514, "", "", 0xFFFFFFFF}},
        LoadCase{"BothLogColumns",
                 {{"LogColumns", RegValue::Dword(3)}},
                 {514, 1000, 0, 514, "", "", 0, 3}},
        LoadCase{"UnknownLogColumnsIgnored",
                 {{"LogColumns", RegValue::Dword(0xFFFFFFFA)}},
                 {514, 1000, 0, 514, "", "", 0, SettingsStore::kLogColumnReceived}},
        LoadCase{"SilenceFactor",
                 {{"SilenceFactor", RegValue::Dword(5)}},
                 {514, 1000, 0, 514, "", "", 0, 0, 5}},
        LoadCase{"SilenceFactorZeroDefault", {{"SilenceFactor", RegValue::Dword(0)}}, kDefaults},
        LoadCase{"SilenceFactorNegativeDefault",
                 {{"SilenceFactor", RegValue::Dword(0xFFFFFFFF)}},
                 kDefaults},
        LoadCase{"PortsAtTheEndsOfTheUdpRange",
                 {{"Port", RegValue::Dword(1)}, {"RelayPort", RegValue::Dword(65535)}},
                 {1, 1000, 0, 65535, "", "", 0}},
        // A socket cannot use them; the message limit takes any number.
        LoadCase{"PortsOutsideTheUdpRangeDefault",
                 {{"Port", RegValue::Dword(65536)},
                  {"RelayPort", RegValue::Dword(0)},
                  {"Messages", RegValue::Dword(0xFFFFFFFF)}},
                 {514, -1, 0, 514, "", "", 0}},
        LoadCase{"NegativePortDefault", {{"RelayPort", RegValue::Dword(0xFFFFFFFF)}}, kDefaults},
        LoadCase{
            "NamesIgnoreCase", {{"PORT", RegValue::Dword(2000)}}, {2000, 1000, 0, 514, "", "", 0}},
        LoadCase{"TypePlaysNoPart",
                 {{"Port", Bytes(std::string("\x58\x1b\0\0\xff", 5))},
                  {"RelayIP", Bytes(std::string("10.1.1.1\0junk", 13))}},
                 {7000, 1000, 0, 514, "10.1.1.1", "", 0}},
        LoadCase{"ShortNumberZeroFilled",
                 {{"Port", Bytes("\x10\x27")}},
                 {10000, 1000, 0, 514, "", "", 0}},
        LoadCase{"NumberOf100BytesRead",
                 {{"Port", Bytes(std::string("\xd0\x07\0\0", 4) + std::string(96, 'x'))}},
                 {2000, 1000, 0, 514, "", "", 0}},
        LoadCase{"NumberOver100BytesDefault",
                 {{"Port", Bytes(std::string("\xd0\x07\0\0", 4) + std::string(97, 'x'))}},
                 kDefaults},
        LoadCase{"RelayIPOf120BytesEmpty",
                 {{"RelayIP", RegValue::String(std::string(119, '1'))}},
                 kDefaults},
        LoadCase{
            "RelayIPFillingBufferEmpty", {{"RelayIP", RegValue::String(k99Characters)}}, kDefaults},
        LoadCase{"RelayIPJustFitting",
                 {{"RelayIP", RegValue::String(k98Characters)}},
                 {514, 1000, 0, 514, k98Characters, "", 0}},
        LoadCase{"TrustedRelaysBeyondValueBuffer",
                 {{"TrustedRelays", RegValue::String(kLongRelayList)}},
                 {514, 1000, 0, 514, "", kLongRelayList, 0}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Loading fills the list of replaced ports with the name, the number found and the number used, in
// that order. Saving empties it, because the number in use is then also the one stored.
TEST_F(SettingsStoreTest, ReplacedPortsAreListedUntilTheSettingsAreSaved) {
    registry.CreateKey(kKey);
    registry.SetValue(kKey, "Port", RegValue::Dword(70000));
    registry.SetValue(kKey, "RelayPort", RegValue::Dword(0));
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.Replaced(),
              (std::vector<ReplacedSetting>{{"Port", 70000, 514}, {"RelayPort", 0, 514}}));

    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.Replaced().empty());
    EXPECT_EQ(Setting("Port"), RegValue::Dword(514));
    // A second load proves that the list stays empty because of what is stored, not just because
    // saving cleared it.
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.Replaced().empty());
}

TEST_F(SettingsStoreTest, SaveWritesTypedValuesThatLoadBack) {
    // Saving does not create the key, so it has to be there first.
    registry.CreateKey(kKey);
    store.port = 1514;
    store.maxMessages = -5;
    store.relay = 1;
    store.relayPort = 1514;
    store.relayIP = "192.168.0.2";
    store.trustedRelays = "192.168.0.3,192.168.0.4";
    store.memoryBudgetMB = 512;
    store.logColumns = SettingsStore::kLogColumnSeverity;
    store.silenceFactor = 7;
    store.Save();

    // Negative numbers are stored as their 32-bit pattern: -5 becomes 0xFFFFFFFB and reads back as
    // -5.
    EXPECT_EQ(Setting("Messages"), RegValue::Dword(0xFFFFFFFB));
    // Eleven characters and the closing zero make twelve bytes; the zero is part of the stored
    // value.
    EXPECT_EQ(Setting("RelayIP"), (RegValue{RegValue::kString, std::string("192.168.0.2\0", 12)}));
    EXPECT_EQ(Setting("MemoryBudgetMB"), RegValue::Dword(512));
    EXPECT_EQ(Setting("LogColumns"), RegValue::Dword(1));
    EXPECT_EQ(Setting("SilenceFactor"), RegValue::Dword(7));
    // A fresh store starts without the saved fields, so equal values can only have come from the
    // registry.
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(FieldsOf(reloaded), FieldsOf(store));
}

// The defaults here are those expected when no forwarding value is stored. A host and port of ""
// and 0 mean none has been chosen.
struct ForwardFields {
    int32_t forward = 0;
    std::string host;
    int32_t port = 0;
    std::string transport = "udp";
    std::string format = "rfc5424";
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    bool operator==(const ForwardFields&) const = default;
};

ForwardFields ForwardFieldsOf(const SettingsStore& store) {
    return {store.forward,       store.forwardHost,   store.forwardPort,     store.forwardTransport,
            store.forwardFormat, store.forwardCaFile, store.forwardCertFile, store.forwardKeyFile};
}

// The quotes make an empty text visible in a failure message.
void PrintTo(const ForwardFields& f, std::ostream* os) {
    *os << f.forward << "/'" << f.host << "'/" << f.port << "/'" << f.transport << "'/'" << f.format
        << "'/'" << f.caFile << "'/'" << f.certFile << "'/'" << f.keyFile << "'";
}

TEST_F(SettingsStoreTest, ForwardValuesSaveUnderTheirNamesAndLoadBack) {
    registry.CreateKey(kKey);
    store.forward = 1;
    store.forwardHost = std::string(300, 'h');  // too long for a host, kept for its check
    store.forwardPort = 6514;
    store.forwardTransport = "tls";
    store.forwardFormat = "rfc3164";
    // At 3009 characters the path is much longer than a relay address may be, so it shows that
    // paths are read with more room.
    store.forwardCaFile = "/etc/ssl/" + std::string(3000, 'c');
    store.forwardCertFile = "/home/user/cert.pem";
    store.forwardKeyFile = "/home/user/key.pem";
    store.forwardSpoolMB = 64;
    ASSERT_TRUE(store.Save());

    EXPECT_EQ(Setting("Forward"), RegValue::Dword(1));
    EXPECT_EQ(Setting("ForwardPort"), RegValue::Dword(6514));
    EXPECT_EQ(Setting("ForwardTransport"), RegValue::String("tls"));
    EXPECT_EQ(Setting("ForwardFormat"), RegValue::String("rfc3164"));
    EXPECT_EQ(Setting("ForwardKeyFile"), RegValue::String("/home/user/key.pem"));
    EXPECT_EQ(Setting("ForwardSpoolMB"), RegValue::Dword(64));
    // The values of before are still written beside them.
    EXPECT_EQ(Setting("Port"), RegValue::Dword(514));
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(ForwardFieldsOf(reloaded), ForwardFieldsOf(store));
    EXPECT_EQ(reloaded.forwardSpoolMB, 64u);
    // Saving the forwarding values must leave the basic ones as they were.
    EXPECT_EQ(FieldsOf(reloaded), FieldsOf(store));
}

TEST_F(SettingsStoreTest, ForwardValuesAbsentOrTooLongReadAsDefaults) {
    registry.CreateKey(kKey);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(ForwardFieldsOf(store), ForwardFields{});

    // Choices read into the small buffer; paths and the host into the large one.
    registry.SetValue(kKey, "ForwardTransport", RegValue::String(std::string(120, 't')));
    registry.SetValue(kKey, "ForwardFormat", RegValue::String(""));
    // With its closing zero this path takes 4096 bytes and reads as empty. The next one, a
    // character shorter, takes 4095 and is read whole.
    registry.SetValue(kKey, "ForwardCaFile", RegValue::String(std::string(4095, 'c')));
    registry.SetValue(kKey, "ForwardCertFile", RegValue::String(std::string(4094, 'c')));
    // Stored in capitals to show that the name is matched without regard to case. Unlike the
    // listening ports, the forwarding port is not limited on loading: 0xFFFFFFFF arrives as -1.
    registry.SetValue(kKey, "FORWARDPORT", RegValue::Dword(0xFFFFFFFF));
    EXPECT_TRUE(store.Load());
    // Transport and CA file keep their defaults here because the texts stored for them are too
    // long to be read.
    ForwardFields expected;
    expected.port = -1;
    expected.format = "";  // stored empty: its check says so
    expected.certFile = std::string(4094, 'c');
    EXPECT_EQ(ForwardFieldsOf(store), expected);
}

TEST_F(SettingsStoreTest, LanguageSavesAsTextAndReadsAbsentAsAutomatic) {
    registry.CreateKey(kKey);
    EXPECT_TRUE(store.Load());
    // An absent language gives the word "automatic", not an empty text.
    EXPECT_EQ(store.language, "automatic");

    store.language = "french";
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Setting("Language"), RegValue::String("french"));
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.language, "french");
}

TEST_F(SettingsStoreTest, RulesSaveAsValuesOfTheirOwnKeyAndLoadBack) {
    registry.CreateKey(kKey);
    // The store carries rules as plain text, so quotes and an unfinished condition come back
    // unchanged.
    store.rules = {"\"WAN down\" when status wan-down do notify", "broken when"};
    ASSERT_TRUE(store.Save());
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.rules, store.rules);
}

TEST_F(SettingsStoreTest, HistoryValuesSaveUnderTheirNamesAndLoadBack) {
    registry.CreateKey(kKey);
    EXPECT_TRUE(store.Load());
    // With nothing stored, history is on and keeps 30 days and 2048 MB.
    EXPECT_EQ(store.history, 1);
    EXPECT_EQ(store.historyDays, 30);
    EXPECT_EQ(store.historyMB, 2048u);
    store.history = 0;
    store.historyDays = 7;
    store.historyMB = 100;
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Setting("History"), RegValue::Dword(0));
    EXPECT_EQ(Setting("HistoryDays"), RegValue::Dword(7));
    EXPECT_EQ(Setting("HistoryMB"), RegValue::Dword(100));
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.history, 0);
    EXPECT_EQ(reloaded.historyDays, 7);
    EXPECT_EQ(reloaded.historyMB, 100u);
}

// A retention the store cannot keep reads as the usual one, each value on its own.
TEST_F(SettingsStoreTest, HistoryRetentionOutOfRangeReadsAsTheDefault) {
    struct Case {
        uint32_t days, megabytes;
        int32_t readDays;
        uint32_t readMB;
    };
    // Days are kept from 1 to 36500 and megabytes from 1 to 1048576, which is 1 shifted left by
    // 20. The third row is one above each limit and gives 30 and 2048; the last row is exactly at
    // both limits and is kept.
    const Case cases[] = {{0, 0, 30, 2048},
                          {0xFFFFFFFF, 0xFFFFFFFF, 30, 2048},
                          {36501, (1u << 20) + 1, 30, 2048},
                          {1, 1, 1, 1},
                          {36500, 1u << 20, 36500, 1u << 20}};
    registry.CreateKey(kKey);
    // The same store loads every row, so each load must replace what the row before left in the
    // fields.
    for (const Case& c : cases) {
        registry.SetValue(kKey, "HistoryDays", RegValue::Dword(c.days));
        registry.SetValue(kKey, "HistoryMB", RegValue::Dword(c.megabytes));
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(store.historyDays, c.readDays) << c.days;
        EXPECT_EQ(store.historyMB, c.readMB) << c.megabytes;
    }
}

TEST_F(SettingsStoreTest, StreamValuesSaveUnderTheirNamesAndLoadBack) {
    registry.CreateKey(kKey);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.tcpPort, 514);
    EXPECT_EQ(store.tlsPort, 6514);
    EXPECT_EQ(store.maxConnections, 256);
    // Zero turns the TCP listener off and must survive saving, not turn back into 514.
    store.tcpPort = 0;
    store.tlsPort = 10514;
    store.tlsCertFile = "/etc/quolmar/" + std::string(3000, 'c');  // a path may be long
    store.tlsKeyFile = "/etc/quolmar/server.key";
    store.tlsCaFile = "/etc/quolmar/clients-ca.pem";
    store.maxConnections = 4096;
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Setting("TcpPort"), RegValue::Dword(0));
    EXPECT_EQ(Setting("TlsPort"), RegValue::Dword(10514));
    EXPECT_EQ(Setting("TlsKeyFile"), RegValue::String("/etc/quolmar/server.key"));
    EXPECT_EQ(Setting("TlsCaFile"), RegValue::String("/etc/quolmar/clients-ca.pem"));
    EXPECT_EQ(Setting("MaxConnections"), RegValue::Dword(4096));
    SettingsStore reloaded(registry, launchEntry);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.tcpPort, 0);
    EXPECT_EQ(reloaded.tlsPort, 10514);
    EXPECT_EQ(reloaded.tlsCertFile, store.tlsCertFile);
    EXPECT_EQ(reloaded.tlsKeyFile, store.tlsKeyFile);
    EXPECT_EQ(reloaded.tlsCaFile, store.tlsCaFile);
    EXPECT_EQ(reloaded.maxConnections, 4096);
    // A port of 0 is a valid choice here, so it is not listed as replaced.
    EXPECT_TRUE(reloaded.Replaced().empty());
}

// A listener's port of 0 is off, not wrong; a number no socket takes gives way to the usual
// port and is named, as the UDP ports are. A number of connections the listeners cannot hold
// reads as the usual one.
TEST_F(SettingsStoreTest, StreamValuesOutOfRangeReadAsTheirDefaults) {
    // The first three are the stored numbers, the next three what loading makes of them, and the
    // last the ports that must be named as replaced.
    struct Case {
        uint32_t tcp, tls, connections;
        int32_t readTcp, readTls, readConnections;
        std::vector<ReplacedSetting> replaced;
    };
    // In the third row 65536 is one too high and gives 514, while 0xFFFFFFFF is listed as -1 and
    // gives 6514. Connections run from 1 to 4096; 0 and 4097 both give 256, but are not listed, as
    // only ports are.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 1, {}},
        {65535, 1, 4096, 65535, 1, 4096, {}},
        {65536, 0xFFFFFFFF, 0, 514, 6514, 256, {{"TcpPort", 65536, 514}, {"TlsPort", -1, 6514}}},
        {514, 70000, 4097, 514, 6514, 256, {{"TlsPort", 70000, 6514}}},
        {514, 6514, 0xFFFFFFFF, 514, 6514, 256, {}},
    };
    registry.CreateKey(kKey);
    for (const Case& c : cases) {
        registry.SetValue(kKey, "TcpPort", RegValue::Dword(c.tcp));
        registry.SetValue(kKey, "TlsPort", RegValue::Dword(c.tls));
        registry.SetValue(kKey, "MaxConnections", RegValue::Dword(c.connections));
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(store.tcpPort, c.readTcp) << c.tcp;
        EXPECT_EQ(store.tlsPort, c.readTls) << c.tls;
        EXPECT_EQ(store.maxConnections, c.readConnections) << c.connections;
        EXPECT_EQ(store.Replaced(), c.replaced) << c.tcp << "/" << c.tls;
    }
}

// Moved off the privileged port, UDP takes TCP with it until TCP is given a port of its own.
TEST_F(SettingsStoreTest, TcpListensWhereUdpDoesUntilSetApart) {
    registry.CreateKey(kKey);
    // Only the UDP port is stored, so the TCP port must follow it to 5514 and not fall back to
    // 514.
    registry.SetValue(kKey, "Port", RegValue::Dword(5514));
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.tcpPort, 5514);
    registry.SetValue(kKey, "TcpPort", RegValue::Dword(1514));
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.tcpPort, 1514);
}

// Saving must not bring a missing key into being.
TEST_F(SettingsStoreTest, SaveWithoutKeyWritesNothing) {
    store.port = 2000;
    store.Save();
    EXPECT_FALSE(registry.OpenKey(kKey, RegAccess::Read));
}

TEST_F(SettingsStoreTest, SaveToReadOnlyKeyKeepsStoredValues) {
    registry.CreateKey(kKey);
    registry.WriteDword(kKey, "Port", 2000);
    // Set only after the first port is stored, since from here on the registry refuses writes.
    registry.SetWritable(false);
    store.port = 3000;
    store.Save();
    EXPECT_EQ(Setting("Port"), RegValue::Dword(2000));
    // A save that could not be stored leaves the user's new value in the field.
    EXPECT_EQ(store.port, 3000);
}

// Reading the switch creates the key and stores 0, which loading does not do. Loading then
// succeeds, and since the key holds nothing but the switch it gives the defaults.
TEST_F(SettingsStoreTest, FirstReadOfLaunchSwitchCreatesKeyWithSwitchOnly) {
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(FieldsOf(store), kDefaults);
}

// An empty optional means that no value is stored at all, which must read as off just like a
// stored 0.
struct SwitchCase {
    const char* name;
    std::optional<RegValue> stored;
    bool on;
};

class SettingsStoreLaunchSwitch : public SettingsStoreTest,
                                  public testing::WithParamInterface<SwitchCase> {};

// Any number but zero counts as on, such as 0x100, whose lowest byte is zero. A value of five
// bytes reads as off although its first byte is 1, while a port of that length would be read from
// its first four bytes.
TEST_P(SettingsStoreLaunchSwitch, OnExactlyWhenNonZero) {
    registry.CreateKey(kKey);
    if (GetParam().stored) registry.SetValue(kKey, "Launch on Startup", *GetParam().stored);
    EXPECT_EQ(store.ReadLaunchOnStartup(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsLaunchValues, SettingsStoreLaunchSwitch,
    testing::Values(SwitchCase{"Absent", std::nullopt, false},
                    SwitchCase{"Zero", RegValue::Dword(0), false},
                    SwitchCase{"One", RegValue::Dword(1), true},
                    SwitchCase{"OtherNonZero", RegValue::Dword(0x100), true},
                    SwitchCase{"LongerThanFourBytes", Bytes(std::string("\1\0\0\0\0", 5)), false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, LaunchOnAndOffSetsAndRemovesRunEntry) {
    // This read creates the settings key, which turning the switch on needs.
    store.ReadLaunchOnStartup();
    EXPECT_TRUE(store.WriteLaunchOnStartup(true));
    EXPECT_TRUE(store.ReadLaunchOnStartup());
    // The quotes let Windows take a path with spaces as one program name.
    const std::string quotedPath = "\"" + SettingsStore::ExecutablePath() + "\"";
    EXPECT_EQ(RunEntry(), RegValue::String(quotedPath));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(1));

    EXPECT_TRUE(store.WriteLaunchOnStartup(false));
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    // Switching off removes the entry itself; it is not left behind with an empty command.
    EXPECT_FALSE(RunEntry());
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
}

// Having no entry to remove counts as success, and entries of other programs under the same key
// must stay.
TEST_F(SettingsStoreTest, LaunchOffWithoutRunEntryOnlyClearsSwitch) {
    registry.CreateKey(kKey);
    registry.WriteDword(kKey, "Launch on Startup", 1);
    registry.WriteString(kRunKey, "Other", "keep me");
    EXPECT_TRUE(store.WriteLaunchOnStartup(false));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
    EXPECT_EQ(registry.ReadValue(kRunKey, "Other"), RegValue::String("keep me"));
    EXPECT_FALSE(RunEntry());
}

TEST_F(SettingsStoreTest, MissingRunKeyChangesNothing) {
    registry.DeleteKey(kRunKey);
    registry.CreateKey(kKey);
    registry.WriteDword(kKey, "Launch on Startup", 0);
    // The entry cannot be made without the Run key, so turning on reports failure and the switch
    // stays at 0, in step with the entry.
    EXPECT_FALSE(store.WriteLaunchOnStartup(true));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
    EXPECT_FALSE(RunEntry());
    // Where no entry can be, none is left to start the monitor.
    EXPECT_TRUE(store.WriteLaunchOnStartup(false));
}

// A launch entry whose place opens but that cannot be written or removed, as on a full disk
// or where a folder stands at its path.
class StuckLaunchEntry : public ILaunchEntry {
  public:
    // Opening succeeds, so the store gets as far as the change itself and has to deal with that
    // failing.
    bool Open() override { return true; }
    bool Set(std::string_view) override { return false; }
    bool Remove() override { return false; }
};

// The switch must tell what will really happen at the next start, not what was asked for. When
// removal fails it stays 1; when setting fails it becomes 0, even though it was 1 before and on
// was requested.
TEST_F(SettingsStoreTest, TheSwitchFollowsTheEntryWhenItCannotBeChanged) {
    StuckLaunchEntry stuck;
    SettingsStore withStuckEntry(registry, stuck);
    registry.CreateKey(kKey);
    registry.WriteDword(kKey, "Launch on Startup", 1);
    EXPECT_FALSE(withStuckEntry.WriteLaunchOnStartup(false));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(1));  // the entry still starts it
    EXPECT_FALSE(withStuckEntry.WriteLaunchOnStartup(true));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
    EXPECT_FALSE(withStuckEntry.ReadLaunchOnStartup());
}

// The key can vanish between opening the dialog and confirming it. Saving then writes nothing, and
// turning the launch on fails without leaving a Run entry. The key does come back, but with only
// the switch at 0, so no port is found in it.
TEST_F(SettingsStoreTest, SettingsKeyDeletedBeforeConfirmingLaunchOn) {
    EXPECT_FALSE(store.ReadLaunchOnStartup());  // the setup dialog opens
    registry.DeleteKey(kKey);
    store.port = 2000;
    store.Save();
    EXPECT_FALSE(store.WriteLaunchOnStartup(true));
    EXPECT_EQ(Setting("Launch on Startup"), RegValue::Dword(0));
    EXPECT_FALSE(Setting("Port"));
    EXPECT_FALSE(RunEntry());
}

TEST(SettingsExecutablePath, NamesThisRunningProgram) {
    const std::string path = SettingsStore::ExecutablePath();
    ASSERT_FALSE(path.empty());
    // The path is UTF-8. Passing it as char8_t text makes the conversion right on Windows too,
    // where plain char would be read in the system's code page.
    const std::filesystem::path asPath(std::u8string(path.begin(), path.end()));
    EXPECT_TRUE(asPath.is_absolute()) << path;
    // The stem leaves out an ending such as .exe, so the check holds on each platform as long as
    // the test program is called core_tests.
    EXPECT_EQ(asPath.stem(), "core_tests") << path;
}

}  // namespace
