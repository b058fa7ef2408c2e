#include "core/settings/XdgAutostartEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "TempConfigHome.h"
#include "core/settings/RegFileRegistry.h"
#include "core/settings/SettingsStore.h"

namespace {

class SettingsXdgAutostart : public TempConfigHome {
  protected:
    std::string EntryPath() const {
        return ConfigHome() + "/autostart/com.halvane.QuolmarSyslog.desktop";
    }
    std::string FormerEntryPath() const { return ConfigHome() + "/autostart/Syslog.desktop"; }
};

TEST_F(SettingsXdgAutostart, EntryExistsExactlyWhileLaunchIsOn) {
    // Stops the test before anything is written if the default path lies outside the temporary
    // folder.
    ASSERT_EQ(XdgAutostartEntry::DefaultPath(), EntryPath());
    RegFileRegistry registry(RegFileRegistry::DefaultPath());
    XdgAutostartEntry entry(XdgAutostartEntry::DefaultPath(), "Quolmar Syslog");
    SettingsStore store(registry, entry);
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    // Reading the switch must not create an entry.
    EXPECT_FALSE(ReadFile(EntryPath()));

    store.WriteLaunchOnStartup(true);
    EXPECT_TRUE(store.ReadLaunchOnStartup());
    // Compares the whole file, so an extra or missing line fails too.
    EXPECT_EQ(ReadFile(EntryPath()),
              "[Desktop Entry]\nType=Application\nName=Quolmar Syslog\nExec=\"" +
                  SettingsStore::ExecutablePath() + "\"\n");
    // The switch is recorded in the settings as well as in the autostart folder.
    EXPECT_EQ(registry.ReadValue(SettingsStore::kSettingsKey, "Launch on Startup"),
              RegValue::Dword(1));

    store.WriteLaunchOnStartup(false);
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    EXPECT_FALSE(ReadFile(EntryPath()));
}

// An entry an earlier version wrote under the old name would start a second monitor, or one
// the user just turned off: writing the switch either way removes it.
TEST_F(SettingsXdgAutostart, WritingTheSwitchRemovesTheFormerEntry) {
    ASSERT_EQ(XdgAutostartEntry::FormerDefaultPath(), FormerEntryPath());
    // Both rounds share one folder: the second starts with the entry that the first wrote, so
    // switching off has to remove the current and the former file.
    for (bool launch : {true, false}) {
        SCOPED_TRACE(launch);
        WriteFile(FormerEntryPath(), "[Desktop Entry]\nType=Application\nExec=/old/syslog\n");
        RegFileRegistry registry(RegFileRegistry::DefaultPath());
        XdgAutostartEntry entry(XdgAutostartEntry::DefaultPath(), "Quolmar Syslog",
                                XdgAutostartEntry::FormerDefaultPath());
        SettingsStore store(registry, entry);
        store.ReadLaunchOnStartup();  // makes the settings key, as the window does first
        store.WriteLaunchOnStartup(launch);
        EXPECT_FALSE(ReadFile(FormerEntryPath()));
        EXPECT_EQ(ReadFile(EntryPath()).has_value(), launch);
        EXPECT_EQ(store.ReadLaunchOnStartup(), launch);
    }
}

TEST_F(SettingsXdgAutostart, UnusableAutostartFolderChangesNothing) {
    WriteFile(ConfigHome() + "/autostart", "not a folder");
    RegFileRegistry registry(RegFileRegistry::DefaultPath());
    XdgAutostartEntry entry(EntryPath(), "Quolmar Syslog");
    SettingsStore store(registry, entry);
    store.ReadLaunchOnStartup();
    EXPECT_FALSE(store.WriteLaunchOnStartup(true));
    EXPECT_FALSE(store.ReadLaunchOnStartup());
    EXPECT_EQ(ReadFile(ConfigHome() + "/autostart"), "not a folder");
    EXPECT_EQ(entry.SystemError(), ENOTDIR);
}

// The user is told why, as for the settings file; even root cannot write over a folder.
TEST_F(SettingsXdgAutostart, AnEntryThatCannotBeWrittenKeepsTheSystemsReason) {
    ASSERT_EQ(mkdir((ConfigHome() + "/autostart").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(EntryPath().c_str(), 0700), 0);
    XdgAutostartEntry entry(EntryPath(), "Quolmar Syslog");
    ASSERT_TRUE(entry.Open());
    EXPECT_FALSE(entry.Set("/usr/bin/quolmar-syslog"));
    EXPECT_EQ(entry.SystemError(), EINVAL);  // the writer puts no file in a folder's place
    EXPECT_FALSE(entry.Remove());
    EXPECT_EQ(entry.SystemError(), EISDIR);
}

struct ExecCase {
    const char* name;
    std::string path;
    // What must follow "Exec=", with the surrounding quotes.
    std::string execLine;
};

class SettingsXdgAutostartExec : public testing::TestWithParam<ExecCase> {};

// The path is always quoted; inside the quotes the characters the desktop entry rules reserve
// are escaped, and then every backslash is doubled once more for the string value.
TEST_P(SettingsXdgAutostartExec, QuotesPathAsDesktopEntriesRequire) {
    const XdgAutostartEntry entry("/unused", "Name");
    const std::string contents = entry.Contents(GetParam().path);
    // The line breaks on both sides make the whole line match, not just a part of it.
    EXPECT_NE(contents.find("\nExec=" + GetParam().execLine + "\n"), std::string::npos) << contents;
}

INSTANTIATE_TEST_SUITE_P(
    SettingsExecLines, SettingsXdgAutostartExec,
    testing::Values(ExecCase{"Plain", "/usr/bin/quolmar-syslog", R"("/usr/bin/quolmar-syslog")"},
                    ExecCase{"Blanks", "/opt/My Apps/syslog", R"("/opt/My Apps/syslog")"},
                    ExecCase{"Dollar", "/opt/a$HOME", R"("/opt/a\\$HOME")"},
                    ExecCase{"Quote", "/opt/a\"b", R"("/opt/a\\"b")"},
                    ExecCase{"Backtick", "/opt/a`b", R"("/opt/a\\`b")"},
                    ExecCase{"Backslash", "/opt/a\\b", R"("/opt/a\\\\b")"},
                    ExecCase{"Percent", "/opt/100%/s", R"("/opt/100%%/s")"},
                    ExecCase{"LineBreak", "/opt/a\nb", R"("/opt/a\nb")"}),
    [](const testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

}  // namespace
