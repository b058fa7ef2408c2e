#include "dialogs/SetupEntries.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/MemoryRegistry.h"
#include "settings/RunKeyLaunchEntry.h"
#include "settings/SettingsStore.h"

namespace {

constexpr std::string_view kKey = SettingsStore::kSettingsKey;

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

    SetupEntries Opened() { return SetupEntries::FromSettings(settings, false); }

    MemoryRegistry registry;
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore settings{registry, launchEntry};
};

struct NumberCase {
    std::string text;
    int32_t port;
};

class NumberBoxRule : public SetupEntriesTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberBoxRule, BlanksAreSkippedDigitsReadAndAnythingElseKeepsTheOldValue) {
    SetupEntries entries = Opened();
    entries.port = GetParam().text;
    ASSERT_EQ(entries.Confirm(settings), std::nullopt);
    EXPECT_EQ(settings.port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberBoxRule,
                         testing::Values(NumberCase{"5 14", 514}, NumberCase{" 2000 ", 2000},
                                         NumberCase{"99999", 99999}, NumberCase{"", 0},
                                         NumberCase{"   ", 0}, NumberCase{"51a", 700},
                                         NumberCase{"-1", 700}, NumberCase{"+5", 700}));

TEST_F(SetupEntriesTest, EachNumberBoxGoesToItsOwnSetting) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.maxMessages = "x";
    entries.relayPort = "1514";
    ASSERT_EQ(entries.Confirm(settings), std::nullopt);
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
    ASSERT_EQ(entries.Confirm(settings), std::nullopt);

    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 700);
    EXPECT_EQ(reloaded.maxMessages, 300);
    EXPECT_EQ(reloaded.relay, 1);
    EXPECT_EQ(reloaded.relayIP, "192.168.1.20");
    EXPECT_EQ(reloaded.relayPort, 900);
    EXPECT_EQ(reloaded.trustedRelays, "10.0.0.1,10.0.0.2");
    EXPECT_TRUE(reloaded.ReadLaunchOnStartup());
    EXPECT_TRUE(registry.ReadValue(RunKeyLaunchEntry::kRunKey, "Syslog"));
}

TEST_F(SetupEntriesTest, OkWithNothingChangedSavesTheSameSettingsAgain) {
    settings.relay = 5;  // any non-zero number means on, and is saved as 1
    ASSERT_EQ(Opened().Confirm(settings), std::nullopt);
    SettingsStore reloaded(registry, launchEntry);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 700);
    EXPECT_EQ(reloaded.maxMessages, 300);
    EXPECT_EQ(reloaded.relay, 1);
    EXPECT_EQ(reloaded.relayIP, "10.0.0.9");
    EXPECT_EQ(reloaded.relayPort, 900);
    EXPECT_EQ(reloaded.trustedRelays, "10.0.0.7");
}

struct MalformedCase {
    std::string trustedRelays;
    std::string malformed;
};

class MalformedRelay : public SetupEntriesTest,
                       public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedRelay, IsNamedAndNothingIsTakenOrWritten) {
    SetupEntries entries = Opened();
    entries.port = "2000";
    entries.relay = true;
    entries.trustedRelays = GetParam().trustedRelays;
    entries.launchOnStartup = true;
    EXPECT_EQ(entries.Confirm(settings), GetParam().malformed);
    EXPECT_EQ(settings.port, 700);
    EXPECT_EQ(settings.relay, 0);
    EXPECT_EQ(settings.trustedRelays, "10.0.0.7");
    EXPECT_FALSE(registry.ReadValue(kKey, "Port"));
    EXPECT_FALSE(registry.ReadValue(kKey, "Launch on Startup"));
    EXPECT_FALSE(registry.ReadValue(RunKeyLaunchEntry::kRunKey, "Syslog"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedRelay,
    testing::Values(MalformedCase{"10.0.0.1, 10.0.0.300 ,10.0.0.2", "10.0.0.300"},
                    MalformedCase{"10.0.0.1,,10.0.0.2", ""}, MalformedCase{"10.0.0.1,", ""},
                    MalformedCase{"relay.lan", "relay.lan"},
                    MalformedCase{"10.0.0.01", "10.0.0.01"}));

}  // namespace
