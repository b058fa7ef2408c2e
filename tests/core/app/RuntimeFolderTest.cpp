/*
 * Checks the choice of the runtime folder: the one the environment names when it is the user's own
 * and closed to others, else one named after the user in the temporary folder. Two tests hand
 * made-up values to ChooseRuntimeFolder; the other two set environment variables and look at what
 * is read from them or written back.
 */
#include "core/app/RuntimeFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "EnvironmentVariable.h"
#include "TempFolder.h"

namespace {

RuntimeEnvironment WithRuntimeDir(const std::string& runtime) {
    return RuntimeEnvironment{runtime, "/tmp", "someone"};
}

TEST(RuntimeFolder, TheRuntimeDirIsTakenWhenItIsTheUsersAndClosedToOthers) {
    const TempFolder temp;
    EXPECT_EQ(ChooseRuntimeFolder(WithRuntimeDir(temp.Utf8())), temp.Utf8());
    // A trailing slash is dropped, so both spellings give the same folder.
    EXPECT_EQ(ChooseRuntimeFolder(WithRuntimeDir(temp.Utf8() + "/")), temp.Utf8());
}

TEST(RuntimeFolder, OtherwiseTheFolderOfTheUserInTheTemporaryFolderStandsIn) {
    const TempFolder temp;
    const std::string open = temp.Utf8("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // The umask can take bits from mkdir's mode but not from chmod's, so the folder is surely open
    // to others.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string link = temp.Utf8("link");
    ASSERT_EQ(symlink(temp.Utf8().c_str(), link.c_str()), 0);
    // The link leads to a folder that passes by its own path, so it is unfit for being a link.
    std::vector<std::string> unfit = {"", "relative/runtime", temp.Utf8("missing"), open, link};
    const std::string others = temp.Utf8("others");
    // Giving a folder to another owner generally takes root, so this case joins the list only
    // then.
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(others.c_str(), 0700), 0);
        ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
        unfit.push_back(others);
    }
    for (const std::string& runtime : unfit) {
        EXPECT_EQ(ChooseRuntimeFolder(WithRuntimeDir(runtime)), "/tmp/runtime-someone") << runtime;
    }
}

TEST(RuntimeFolder, TheEnvironmentNamesTheTemporaryFolderAndTheUser) {
    const passwd* user = getpwuid(geteuid());
    const std::string name = user != nullptr ? user->pw_name : std::to_string(geteuid());
    const struct {
        std::optional<std::string> tmpdir;
        std::string folder;
    } cases[] = {
        {std::nullopt, "/tmp"},    {"", "/tmp"}, {"relative", "/tmp"},
        {"/var/tmp/", "/var/tmp"}, {"/", "/"},
    };
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR", "/run/user/4711");
    // An unset, empty or relative TMPDIR gives /tmp; "/var/tmp/" loses its last slash, while "/"
    // keeps its only one.
    for (const auto& each : cases) {
        const EnvironmentVariable tmpdir("TMPDIR", each.tmpdir);
        const RuntimeEnvironment environment = CurrentRuntimeEnvironment();
        EXPECT_EQ(environment.temporaryFolder, each.folder) << each.tmpdir.value_or("(unset)");
        EXPECT_EQ(environment.userName, name);
        EXPECT_EQ(environment.xdgRuntimeDir, "/run/user/4711");
    }
}

TEST(RuntimeFolder, TheProcessIsGivenTheFallbackFolderOnlyWhenItPasses) {
    const TempFolder temp;
    const EnvironmentVariable tmpdir("TMPDIR", temp.Utf8());
    const std::string fallback = temp.Utf8() + "/runtime-" + CurrentRuntimeEnvironment().userName;
    {
        const EnvironmentVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
        SettleRuntimeFolder();
        const char* settled = std::getenv("XDG_RUNTIME_DIR");
        // Stops here on null, which must not reach the comparison with a string below.
        ASSERT_NE(settled, nullptr);
        EXPECT_EQ(settled, fallback);
    }
    // The first call has left the folder behind. Opened to everyone, it no longer passes, and the
    // second call must leave the variable unset.
    ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    SettleRuntimeFolder();
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
}

}  // namespace
