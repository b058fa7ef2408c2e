/*
 * Runs the two private-folder checks on real folders inside a TempFolder and compares the problem,
 * the errno value and the path they report. Each test first builds one state on disk with mkdir,
 * chmod, symlink or chown, then calls the check, and where it matters looks at the disk again to
 * see what the call changed. CheckPrivateFolder may make the folder, while
 * CheckExistingPrivateFolder may not. The tests that need a second owner skip themselves unless
 * they run as root.
 */
#include "core/files/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "TempFolder.h"

namespace {

// The owner root may give files away to, as another user would have planted them.
constexpr uid_t kNobody = 65534;

// Null lets the test go on; any other result is the reason passed to GTEST_SKIP. The effective
// user id is asked, since the right to chown goes by that and not by who started the process.
const char* WhyNoOtherOwner() {
    return geteuid() == 0 ? nullptr : "only root can give a file to another user";
}

// The mask keeps the set-id and sticky bits as well, so 01777 is told apart from 0777.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// caller changes its owner or links to it.
void MakeFile(const std::string& path) {
    std::ofstream(path) << "x";
}

struct ModeCase {
    mode_t mode;
    PrivacyProblem problem;
};

class PrivateFolderModes : public testing::TestWithParam<ModeCase> {};

TEST_P(PrivateFolderModes, OnlyAFolderThatGivesGroupAndOthersNothingPasses) {
    const TempFolder temp;
    const std::string folder = temp.Utf8("runtime");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The umask cuts the mode given to mkdir but not the one given to chmod, so only this gives
    // the folder exactly the mode of the case, 0777 for instance.
    ASSERT_EQ(chmod(folder.c_str(), GetParam().mode), 0);
    const PrivacyCheck check = CheckPrivateFolder(folder);
    EXPECT_EQ(check.problem, GetParam().problem);
    if (!check.Passed()) {
        EXPECT_EQ(check.path, folder);
    }
    // Never mended behind the user's back: files others put there meanwhile would stay.
    EXPECT_EQ(ModeOf(folder), GetParam().mode);
}

// Only the bits of group and others decide: 0500 passes though its owner cannot write, a single
// execute bit as in 0710 or 0701 is refused, and the sticky bit of 01777 makes up for nothing.
INSTANTIATE_TEST_SUITE_P(Modes, PrivateFolderModes,
                         testing::Values(ModeCase{0700, PrivacyProblem::None},
                                         ModeCase{0500, PrivacyProblem::None},
                                         ModeCase{0710, PrivacyProblem::OpenToOthers},
                                         ModeCase{0701, PrivacyProblem::OpenToOthers},
                                         ModeCase{0777, PrivacyProblem::OpenToOthers},
                                         ModeCase{01777, PrivacyProblem::OpenToOthers}));

TEST(PrivateFolder, AMissingFolderIsMadeForTheOwnerOnly) {
    const TempFolder temp;
    const std::string folder = temp.Utf8("runtime-me");
    // With a umask of 0 the 0700 expected below must come from the check itself; a folder made
    // with 0777 would keep 0777. The umask belongs to the whole process, so it is put back before
    // anything else runs.
    const mode_t before = umask(0);
    const PrivacyCheck check = CheckPrivateFolder(folder, {"QuolmarSysLog.lock"});
    umask(before);
    EXPECT_TRUE(check.Passed());
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PrivateFolder, WhatIsNoFolderOfItsOwnIsUnusable) {
    const TempFolder temp;
    const std::string target = temp.Utf8("target");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), temp.Utf8("link").c_str()), 0);
    MakeFile(temp.Utf8("file"));
    // The last path lacks its parent as well. Only the folder itself is ever made, not the folders
    // above it, so ENOENT remains.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        // A link to a private folder could be swapped for one to another user's at any time.
        {temp.Utf8("link"), ENOTDIR},
        {temp.Utf8("file"), ENOTDIR},
        {temp.Utf8("missing/runtime"), ENOENT},
    };
    for (const auto& unusable : cases) {
        const PrivacyCheck check = CheckPrivateFolder(unusable.path);
        EXPECT_EQ(check.problem, PrivacyProblem::Unusable) << unusable.path;
        EXPECT_EQ(check.error, unusable.error) << unusable.path;
        EXPECT_EQ(check.path, unusable.path);
    }
}

TEST(PrivateFolder, AnExistingFolderIsOnlyLookedAt) {
    const TempFolder temp;
    const PrivacyCheck missing = CheckExistingPrivateFolder(temp.Utf8("runtime"));
    EXPECT_EQ(missing.problem, PrivacyProblem::Unusable);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_NE(access(temp.Utf8("runtime").c_str(), F_OK), 0);
    // The temp folder passes as it is, which the test with planted files below relies on when it
    // checks that same folder.
    EXPECT_TRUE(CheckExistingPrivateFolder(temp.Utf8()).Passed());
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefusedWhateverItsMode) {
    if (const char* why = WhyNoOtherOwner()) GTEST_SKIP() << why;
    const TempFolder temp;
    const std::string folder = temp.Utf8("runtime-me");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The mode stays 0700, which passes for a folder of one's own, so the refusal can only come
    // from the owner.
    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    const PrivacyCheck check = CheckPrivateFolder(folder);
    EXPECT_EQ(check.problem, PrivacyProblem::OtherOwner);
    EXPECT_EQ(check.path, folder);
}

TEST(PrivateFolder, AFileOfAnotherUserInTheFolderIsRefusedALinkAsItself) {
    if (const char* why = WhyNoOtherOwner()) GTEST_SKIP() << why;
    const TempFolder temp;
    const std::string folder = temp.Utf8();
    MakeFile(temp.Utf8("own"));
    MakeFile(temp.Utf8("planted"));
    ASSERT_EQ(chown(temp.Utf8("planted").c_str(), kNobody, kNobody), 0);
    // A link of another user's to a file of ours: the link is what was planted.
    ASSERT_EQ(symlink(temp.Utf8("own").c_str(), temp.Utf8("link").c_str()), 0);
    // Changes the link itself; chown would follow it and give away "own", and the first check
    // below would then fail.
    ASSERT_EQ(lchown(temp.Utf8("link").c_str(), kNobody, kNobody), 0);
    // A named file that does not exist is no problem, and "own" is fine, so the refusals in the
    // loop come from the second name alone.
    EXPECT_TRUE(CheckPrivateFolder(folder, {"own", "missing"}).Passed());
    for (const char* name : {"planted", "link"}) {
        const PrivacyCheck check = CheckPrivateFolder(folder, {"own", name});
        EXPECT_EQ(check.problem, PrivacyProblem::OtherOwner) << name;
        EXPECT_EQ(check.path, temp.Utf8(name));
    }
}

}  // namespace
