/*
 * Tests the registry that keeps its keys in a text file, both directly and through SettingsStore.
 * Each test lays down a file in a temporary configuration folder, acts through the registry or the
 * store, and then compares the bytes on disk. The recurring rule is that a change either lands
 * whole or leaves the file as it was, with no temporary file behind. Files that cannot be
 * understood are reported through FileProblem and left alone until SetAside moves them out of the
 * way.
 */
#include "core/settings/RegFileRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "../../support/FileSizeLimit.h"
#include "TempConfigHome.h"
#include "core/files/PathKind.h"
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr std::string_view kKey = SettingsStore::kSettingsKey;

// Places the settings file in the temporary configuration folder, so that no test touches the real
// settings of the user.
class RegFileRegistryTest : public TempConfigHome {
  protected:
    std::string Path() const { return ConfigHome() + "/Halvane/SysLog.reg"; }
    std::optional<std::string> File() const { return ReadFile(Path()); }

    // Names in the settings folder other than the file itself, such as temporary files.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        // The Halvane folder must exist by now, because the iterator throws when it cannot open
        // the folder.
        for (const auto& entry : std::filesystem::directory_iterator(ConfigHome() + "/Halvane")) {
            if (entry.path().filename() != "SysLog.reg") names.push_back(entry.path().filename());
        }
        return names;
    }
};

TEST_F(RegFileRegistryTest, DefaultPathLiesInConfigHome) {
    EXPECT_EQ(RegFileRegistry::DefaultPath(), Path());
}

TEST_F(RegFileRegistryTest, HandWrittenFileReadsAsTheSettings) {
    WriteFile(Path(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n"
              "\"Port\"=dword:00000202\n"
              "\"RelayIP\"=\"127.0.0.1\"\n");
    RegFileRegistry registry(RegFileRegistry::DefaultPath());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    // 514 is also the default port, so the field is first set to something else. Finding 514
    // afterwards shows that Load assigned it.
    store.port = 0;
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.port, 514);
    // The file has no Messages value, so this is the default.
    EXPECT_EQ(store.maxMessages, 1000);
    EXPECT_EQ(store.relayIP, "127.0.0.1");
}

TEST_F(RegFileRegistryTest, WrittenSettingsReadBackUnchanged) {
    RegFileRegistry registry(Path());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    EXPECT_FALSE(store.ReadLaunchOnStartup());  // creates the key and the file
    // These numbers return in hex in the text below: 1514 is 5ea, 300 is 12c and 2514 is 9d2.
    store.port = 1514;
    store.maxMessages = 300;
    store.relay = 1;
    store.relayPort = 2514;
    store.relayIP = "10.1.2.3";
    store.trustedRelays = "10.1.2.4,10.1.2.5";
    store.Save();
    const std::optional<std::string> written = File();
    ASSERT_TRUE(written);
    // Pins the full text, so adding, renaming or reordering a setting, or changing a default, has
    // to be matched here. The startup value stands first because ReadLaunchOnStartup wrote it
    // before Save added the others.
    EXPECT_EQ(*written,
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
              "\"Launch on Startup\"=dword:00000000\r\n"
              "\"Port\"=dword:000005ea\r\n\"Messages\"=dword:0000012c\r\n"
              "\"Relay\"=dword:00000001\r\n\"RelayPort\"=dword:000009d2\r\n"
              "\"RelayIP\"=\"10.1.2.3\"\r\n\"TrustedRelays\"=\"10.1.2.4,10.1.2.5\"\r\n"
              "\"MemoryBudgetMB\"=dword:00000000\r\n\"LogColumns\"=dword:00000000\r\n"
              "\"SilenceFactor\"=dword:00000003\r\n"
              "\"Forward\"=dword:00000000\r\n\"ForwardHost\"=\"\"\r\n"
              "\"ForwardPort\"=dword:00000000\r\n\"ForwardTransport\"=\"udp\"\r\n"
              "\"ForwardFormat\"=\"rfc5424\"\r\n\"ForwardCaFile\"=\"\"\r\n"
              "\"ForwardCertFile\"=\"\"\r\n\"ForwardKeyFile\"=\"\"\r\n"
              "\"ForwardSpoolMB\"=dword:00000000\r\n"
              "\"TcpPort\"=dword:00000202\r\n\"TlsPort\"=dword:00001972\r\n"
              "\"TlsCertFile\"=\"\"\r\n\"TlsKeyFile\"=\"\"\r\n\"TlsCaFile\"=\"\"\r\n"
              "\"MaxConnections\"=dword:00000100\r\n"
              "\"Language\"=\"automatic\"\r\n"
              "\"History\"=dword:00000001\r\n\"HistoryDays\"=dword:0000001e\r\n"
              "\"HistoryMB\"=dword:00000800\r\n\r\n");

    SettingsStore reloaded(registry, unused);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 1514);
    EXPECT_EQ(reloaded.relayIP, "10.1.2.3");
    EXPECT_EQ(reloaded.trustedRelays, "10.1.2.4,10.1.2.5");
    reloaded.Save();
    // Saving unchanged settings gives the same bytes: values are replaced in place, not added a
    // second time.
    EXPECT_EQ(File(), written);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RegFileRegistryTest, MissingFileHoldsNoKeyAndIsNotCreatedByReading) {
    RegFileRegistry registry(Path());
    EXPECT_FALSE(registry.OpenKey(kKey, RegAccess::Read));
    EXPECT_FALSE(registry.ReadValue(kKey, "Port"));
    // Writing needs an existing key, and this call does not make one. CreateKey is the step that
    // brings key and file into being.
    EXPECT_FALSE(registry.WriteDword(kKey, "Port", 1));
    EXPECT_FALSE(registry.DeleteValue(kKey, "Port"));
    // Neither the reads nor the refused changes may leave a file behind.
    EXPECT_FALSE(File());
}

TEST_F(RegFileRegistryTest, ChangesKeepOtherKeysAndValues) {
    // Uses CR LF because a rewrite puts out such line ends. That lets the search at the end find
    // this block byte for byte.
    const std::string other =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Port\"=dword:00000007\r\n";
    WriteFile(Path(), "REGEDIT4\r\n\r\n" + other +
                          "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
                          "\"Mine\"=hex:01,02\r\n\"Port\"=dword:00000001\r\n\r\n");
    RegFileRegistry registry(Path());
    EXPECT_TRUE(registry.WriteDword(kKey, "Port", 2));
    EXPECT_TRUE(registry.DeleteValue(kKey, "Absent"));
    EXPECT_EQ(registry.ReadValue(kKey, "Port"), RegValue::Dword(2));
    // A key given without its root is found under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(registry.ReadValue("SOFTWARE\\Other", "Port"), RegValue::Dword(7));
    EXPECT_EQ(registry.ReadValue(kKey, "Mine"), (RegValue{RegValue::kBinary, "\x01\x02"}));
    EXPECT_NE(File()->find(other), std::string::npos);
}

// Files that exist but cannot be understood: nothing is read from them and nothing written
// over them, so whatever the user kept there survives.
struct UnreadableCase {
    const char* name;
    std::string bytes;
    SettingsFileProblem problem;
};

// The parameter comes in through WithParamInterface because the fixture already brings the test
// base class. TestWithParam would add that base a second time.
class RegFileRegistryUnreadable : public RegFileRegistryTest,
                                  public testing::WithParamInterface<UnreadableCase> {};

TEST_P(RegFileRegistryUnreadable, HoldsNoKeyAndIsNeverOverwritten) {
    WriteFile(Path(), GetParam().bytes);
    RegFileRegistry registry(Path());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    EXPECT_FALSE(store.Load());
    // With a missing file this call creates the key and the file, so it is one of the ways an
    // unreadable file could get overwritten.
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(registry.CreateKey(kKey));
    // Compared after the load, the save and the key creation, so a write by one of them would
    // show.
    EXPECT_EQ(File(), GetParam().bytes);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(registry.FileProblem(), GetParam().problem);
}

TEST_P(RegFileRegistryUnreadable, SetAsideKeepsTheFileBesideANewOne) {
    WriteFile(Path(), GetParam().bytes);
    RegFileRegistry registry(Path());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    // The order matters: setting the old file aside clears the problem, CreateKey then starts a
    // new file, and Save can write its values because the key is there.
    ASSERT_TRUE(registry.SetAside());
    EXPECT_EQ(ReadFile(registry.SetAsidePath()), GetParam().bytes);
    EXPECT_EQ(registry.FileProblem(), SettingsFileProblem::None);
    ASSERT_TRUE(registry.CreateKey(kKey));
    store.port = 2000;
    EXPECT_TRUE(store.Save());
    SettingsStore reloaded(registry, unused);
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.port, 2000);
}

// NoHeader holds a proper key and value and fails for its first line alone. TooLarge has a good
// header and would parse as one long comment, but its 2 << 20 = 2097152 filler bytes take it past
// the size limit, which is reported as a problem of its own.
INSTANTIATE_TEST_SUITE_P(
    RegFileBadFiles, RegFileRegistryUnreadable,
    testing::Values(
        UnreadableCase{"NoHeader",
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n\"Port\"=dword:1\n",
                       SettingsFileProblem::NotARegistryText},
        UnreadableCase{"Binary", std::string("\0\xff\x01\r\n[\"=\\", 9),
                       SettingsFileProblem::NotARegistryText},
        UnreadableCase{"Utf16", std::string("\xff\xfeR\0E\0G\0", 8),
                       SettingsFileProblem::NotARegistryText},
        UnreadableCase{"TooLarge", "REGEDIT4\n;" + std::string(2 << 20, 'x'),
                       SettingsFileProblem::TooLarge}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(RegFileRegistryTest, MalformedValuesReadAsAbsentAndGoodOnesStillCount) {
    // Port is no hex number, RelayIP lacks its closing quote, Relay holds a bad byte and RelayPort
    // has nothing after the equals sign. Messages between them is sound: hex 64 is 100. The last
    // line, a quote followed by 100000 backslashes, checks that a long run of escapes does no
    // harm.
    WriteFile(Path(),
              "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n"
              "\"Port\"=dword:xyz\n\"Messages\"=dword:00000064\n\"RelayIP\"=\"10.0.0.1\n"
              "\"Relay\"=hex:1,zz\n\"RelayPort\"=\n[unclosed\n\"" +
                  std::string(100000, '\\') + "\n");
    RegFileRegistry registry(Path());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    EXPECT_TRUE(store.Load());
    // Values that cannot be read fall back to the same defaults as missing ones, and Load still
    // succeeds.
    EXPECT_EQ(store.port, 514);
    EXPECT_EQ(store.maxMessages, 100);
    EXPECT_EQ(store.relay, 0);
    EXPECT_EQ(store.relayPort, 514);
    EXPECT_EQ(store.relayIP, "");
}

TEST_F(RegFileRegistryTest, FolderThatIsAFileMakesWritesFail) {
    WriteFile(ConfigHome() + "/Halvane", "not a folder");
    RegFileRegistry registry(Path());
    // The folder for the settings file cannot be made where a plain file already has its name, and
    // that file must not be replaced.
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadFile(ConfigHome() + "/Halvane"), "not a folder");
}

TEST_F(RegFileRegistryTest, PathThatIsNotARegularFileIsNeverOpened) {
    // Opening a FIFO without a writer for reading would block for good.
    const std::string folder = ConfigHome() + "/Halvane";
    // mkfifo does not create parent folders, so the folder has to be there first.
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    const std::string folderPath = folder + "/folder.reg";
    std::filesystem::create_directories(folderPath);
    for (const std::string& path : {Path(), folderPath}) {
        RegFileRegistry registry(path);
        RunKeyLaunchEntry unused(registry);
        SettingsStore store(registry, unused);
        EXPECT_FALSE(store.Load()) << path;
        // Creating a key must fail as well, or a new settings file could take the place of the
        // FIFO or folder.
        EXPECT_FALSE(registry.CreateKey(kKey)) << path;
        EXPECT_EQ(registry.FileProblem(), SettingsFileProblem::NotARegularFile) << path;
    }
    EXPECT_EQ(KindOfPath(Path()), PathKind::NotARegularFile);
}

TEST_F(RegFileRegistryTest, FullDiskLeavesEveryValueAsItWas) {
    const std::string original =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
        "\"Port\"=dword:00000001\r\n\"RelayIP\"=\"1\"\r\n";
    WriteFile(Path(), original);
    RegFileRegistry registry(Path());
    RunKeyLaunchEntry unused(registry);
    SettingsStore store(registry, unused);
    ASSERT_TRUE(store.Load());
    store.port = 2;
    store.relayIP = "10.20.30.40";
    // Files may grow to little more than the old one: the new port would fit on its own,
    // the new address and the other values do not.
    FileSizeLimit limit(original.size() + 24);
    // The port keeps its eight digits and so adds no length, while the address grows by ten bytes
    // and the settings missing from the old file need lines of their own. Saving value by value
    // could have left the new port beside the old address.
    EXPECT_FALSE(store.Save());
    // EFBIG is the system's error for a write past the file size limit, and it must reach the
    // caller unchanged.
    EXPECT_EQ(registry.SystemError(), EFBIG);
    EXPECT_EQ(File(), original);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RegFileRegistryTest, UnwritableFolderLeavesFileAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string original =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n\"Port\"=dword:"
        "00000001\r\n";
    WriteFile(Path(), original);
    const std::string folder = ConfigHome() + "/Halvane";
    // Mode 0500 still lets the file be found and read, but no name can be created, renamed or
    // removed in the folder.
    chmod(folder.c_str(), 0500);
    RegFileRegistry registry(Path());
    const bool written = registry.WriteDword(kKey, "Port", 2);
    // Restored before the checks, because files in a folder without write permission could not be
    // removed afterwards.
    chmod(folder.c_str(), 0700);
    EXPECT_FALSE(written);
    EXPECT_EQ(File(), original);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RegFileRegistryTest, RewriteKeepsThePermissionsOfTheFile) {
    WriteFile(Path(), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n");
    // Replacing a file by a new one gives it a new mode unless the old one is carried over. Mode
    // 0640, with its group read bit, makes such a loss visible.
    chmod(Path().c_str(), 0640);
    RegFileRegistry registry(Path());
    ASSERT_TRUE(registry.WriteDword(kKey, "Port", 2));
    struct stat info {};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
