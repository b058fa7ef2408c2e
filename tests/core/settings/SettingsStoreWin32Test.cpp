/*
 * Checks settings end to end against a registry under scratch roots: a save read back by a second
 * store, the switch for launching at log-on, and machine-wide values that apply until the user has
 * saved his own. The fixture chains its objects, from roots to registry to launch entry to store,
 * and the tests drive the store. Results are also read by another route, through a new store, the
 * machine-wide registry or the Windows API, so a value merely kept in memory would not pass.
 */
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

#include "ScratchRegistryRoots.h"
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/text/WideText.h"

namespace {

constexpr std::string_view kKey = SettingsStore::kSettingsKey;
constexpr std::string_view kRunKey = RunKeyLaunchEntry::kRunKey;

// The settings and the launch entry in the Windows registry, from saving to the Run value
// that Windows reads at log-on.
class SettingsStoreWin32 : public testing::Test {
  protected:
    SettingsStoreWin32() { registry.CreateKey(kRunKey); }

    // The Run value as Windows reads it; "<absent>" when there is none.
    std::wstring RunCommand() const {
        wchar_t text[4096] = {};
        // RegGetValueW counts in bytes: 4096 characters of 2 bytes make 8192, and offering 8190
        // leaves the last zeroed character as a terminator.
        DWORD size = sizeof text - sizeof(wchar_t);
        const std::wstring key = WideFromUtf8(kRunKey);
        if (RegGetValueW(roots.User(), key.c_str(), L"Syslog", RRF_RT_REG_SZ, nullptr, text,
                         &size) != ERROR_SUCCESS) {
            return L"<absent>";
        }
        return text;
    }

    // Declaration order matters: each member below is built from ones above it, and destruction
    // runs in reverse, so the roots go last.
    ScratchRegistryRoots roots;
    Win32Registry registry = roots.Registry();
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore store{registry, launchEntry};
};

TEST_F(SettingsStoreWin32, SavedSettingsLoadBackInANewStore) {
    ASSERT_TRUE(registry.CreateKey(kKey));
    store.port = 1514;
    store.maxMessages = 5000;
    store.relay = 1;
    store.relayIP = "10.1.2.3";
    store.trustedRelays = "10.0.0.2 10.0.0.3";
    store.forwardHost = "syslog.example.net";
    // \xC3\x9C is the UTF-8 form of U+00DC. The literal is split after it because a hex escape
    // takes in all hex digits that follow, and the "be" of the next piece would join it.
    store.forwardCaFile =
        "C:\\Zertifikate\\\xC3\x9C"
        "berwachung\\ca.pem";
    ASSERT_TRUE(store.Save());

    SettingsStore loaded{registry, launchEntry};
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.port, 1514);
    EXPECT_EQ(loaded.maxMessages, 5000);
    EXPECT_EQ(loaded.relay, 1);
    EXPECT_EQ(loaded.relayIP, "10.1.2.3");
    EXPECT_EQ(loaded.trustedRelays, "10.0.0.2 10.0.0.3");
    EXPECT_EQ(loaded.forwardHost, "syslog.example.net");
    EXPECT_EQ(loaded.forwardCaFile, store.forwardCaFile);
}

TEST_F(SettingsStoreWin32, LaunchAtLogOnWritesAndRemovesTheUsersRunValue) {
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    store.WriteLaunchOnStartup(true);
    EXPECT_TRUE(store.ReadLaunchOnStartup());
    const std::string executable = SettingsStore::ExecutablePath();
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(RunCommand(), L"\"" + WideFromUtf8(executable) + L"\"");

    store.WriteLaunchOnStartup(false);
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    EXPECT_EQ(RunCommand(), L"<absent>");
}

TEST_F(SettingsStoreWin32, MachineWideSettingsCountUntilTheUserSavesHisOwn) {
    Win32Registry machine = roots.MachineWide();
    ASSERT_TRUE(machine.CreateKey(kKey));
    ASSERT_TRUE(machine.WriteValues(
        kKey, {{"Port", RegValue::Dword(1514)}, {"Messages", RegValue::Dword(9000)}}));
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.port, 1514);
    EXPECT_EQ(store.maxMessages, 9000);

    // Setup creates the user's key before saving into it.
    ASSERT_TRUE(registry.CreateKey(kKey));
    store.port = 2000;
    ASSERT_TRUE(store.Save());
    SettingsStore loaded{registry, launchEntry};
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.port, 2000);
    EXPECT_EQ(machine.ReadValue(kKey, "Port"), RegValue::Dword(1514));
}

}  // namespace
