/*
 * Tests the file helpers beneath the settings: finding the configuration folder, reading a file
 * with a status that tells failures apart, making folders, and replacing a file whole. The fixture
 * supplies a configuration folder and its own ReadFile and WriteFile, so calls qualified with
 * ConfigFiles:: reach the code under test and the unqualified ones set up or inspect. Several
 * tests change environment variables or permissions and then ask the helper again, so their steps
 * depend on order.
 */
#include "core/settings/ConfigFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

#include "TempConfigHome.h"

namespace {

class SettingsConfigFiles : public TempConfigHome {};

TEST_F(SettingsConfigFiles, ConfigHomeFollowsXdgRules) {
    EXPECT_EQ(ConfigFiles::ConfigHome(), ConfigHome());
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // relative paths are to be ignored
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
    // An empty variable counts the same as an unset one: both lead to .config under the home
    // folder.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigFiles::ConfigHome(), Root() + "/home/.config");
}

TEST_F(SettingsConfigFiles, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(ConfigFiles::ReadFile(ConfigHome() + "/absent").status,
              ConfigFiles::ReadStatus::Missing);
    // One byte over the limit is the smallest size that must be refused.
    WriteFile(ConfigHome() + "/big", std::string(ConfigFiles::kMaxFileSize + 1, 'x'));
    EXPECT_EQ(ConfigFiles::ReadFile(ConfigHome() + "/big").status,
              ConfigFiles::ReadStatus::TooLarge);
    // The explicit length of 3 keeps the NUL and the b after it, which a plain C string would cut
    // off.
    WriteFile(ConfigHome() + "/small", std::string("a\0b", 3));
    const ConfigFiles::ReadResult small = ConfigFiles::ReadFile(ConfigHome() + "/small");
    EXPECT_EQ(small.status, ConfigFiles::ReadStatus::Read);
    EXPECT_EQ(small.bytes, std::string("a\0b", 3));
}

TEST_F(SettingsConfigFiles, ReadNeverOpensWhatIsNotARegularFile) {
    // A FIFO without a writer would block the read for good.
    const std::string fifo = ConfigHome() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Reading /dev/zero would never reach an end, so the kind of file has to be settled before any
    // read.
    for (const std::string& path : {fifo, ConfigHome(), std::string("/dev/zero")}) {
        EXPECT_EQ(ConfigFiles::ReadFile(path).status, ConfigFiles::ReadStatus::NotARegularFile)
            << path;
    }
}

TEST_F(SettingsConfigFiles, FailedReadKeepsTheSystemsError) {
    const std::string path = ConfigHome() + "/locked";
    WriteFile(path, "x");
    chmod(path.c_str(), 0);
    // Mode 0 does not stop the superuser, for whom the read below would succeed.
    if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "the user may read any file";
    const ConfigFiles::ReadResult result = ConfigFiles::ReadFile(path);
    EXPECT_EQ(result.status, ConfigFiles::ReadStatus::Failed);
    EXPECT_EQ(result.error, EACCES);
}

TEST_F(SettingsConfigFiles, MakeDirectoriesCreatesParentsPrivately) {
    const std::string folder = ConfigHome() + "/a/b/c";
    EXPECT_TRUE(ConfigFiles::MakeDirectories(folder));
    // A folder that already exists counts as success, with or without a trailing slash.
    EXPECT_TRUE(ConfigFiles::MakeDirectories(folder + "/"));
    // Looks at a parent made on the way to c, not at c itself: it too must have mode 0700.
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
    // The second text is shorter, so writing over the first without cutting it would leave a
    // visible tail.
    EXPECT_TRUE(ConfigFiles::WriteAtomically(path, "second"));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_FALSE(ConfigFiles::WriteAtomically(ConfigHome() + "/absent/settings", "x"));
    EXPECT_FALSE(ConfigFiles::WriteAtomically("relative", "x"));
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ConfigHome())) {
        ++names;
    }
    // Two successful and two failed writes leave just the settings file, with no temporary file
    // beside it.
    EXPECT_EQ(names, 1u);
}

}  // namespace
