#include "settings/ConfigFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempConfigHome.h"

namespace {

class SettingsConfigFiles : public TempConfigHome {};

TEST_F(SettingsConfigFiles, ConfigHomeFollowsXdgRules) {
    EXPECT_EQ(ConfigFiles::ConfigHome(), ConfigHome());
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // relative paths are to be ignored
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
}

TEST_F(SettingsConfigFiles, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(ConfigFiles::ReadFile(ConfigHome() + "/absent").status,
              ConfigFiles::ReadStatus::Missing);
    EXPECT_EQ(ConfigFiles::ReadFile(ConfigHome()).status, ConfigFiles::ReadStatus::Failed);
    WriteFile(ConfigHome() + "/big", std::string(ConfigFiles::kMaxFileSize + 1, 'x'));
    EXPECT_EQ(ConfigFiles::ReadFile(ConfigHome() + "/big").status, ConfigFiles::ReadStatus::Failed);
    WriteFile(ConfigHome() + "/small", std::string("a\0b", 3));
    const ConfigFiles::ReadResult small = ConfigFiles::ReadFile(ConfigHome() + "/small");
    EXPECT_EQ(small.status, ConfigFiles::ReadStatus::Read);
    EXPECT_EQ(small.bytes, std::string("a\0b", 3));
}

TEST_F(SettingsConfigFiles, MakeDirectoriesCreatesParentsPrivately) {
    const std::string folder = ConfigHome() + "/a/b/c";
    EXPECT_TRUE(ConfigFiles::MakeDirectories(folder));
    EXPECT_TRUE(ConfigFiles::MakeDirectories(folder + "/"));
    EXPECT_EQ(std::filesystem::status(ConfigHome() + "/a").permissions(),
              std::filesystem::perms::owner_all);
    WriteFile(ConfigHome() + "/file", "x");
    EXPECT_FALSE(ConfigFiles::MakeDirectories(ConfigHome() + "/file"));
    EXPECT_FALSE(ConfigFiles::MakeDirectories(ConfigHome() + "/file/sub"));
    EXPECT_FALSE(ConfigFiles::MakeDirectories("relative/folder"));
}

TEST_F(SettingsConfigFiles, AtomicWriteReplacesWholeFileOnly) {
    const std::string path = ConfigHome() + "/settings";
    EXPECT_TRUE(ConfigFiles::WriteAtomically(path, "first version, long"));
    EXPECT_TRUE(ConfigFiles::WriteAtomically(path, "second"));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_FALSE(ConfigFiles::WriteAtomically(ConfigHome() + "/absent/settings", "x"));
    EXPECT_FALSE(ConfigFiles::WriteAtomically("relative", "x"));
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ConfigHome())) {
        ++names;
    }
    EXPECT_EQ(names, 1u);
}

}  // namespace
