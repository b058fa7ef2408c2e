/*
 * Checks that a file is replaced as a whole or not at all, and that paths are sorted into regular
 * files, missing ones and everything else. The writer is used in the order Open, Write, Commit;
 * until Commit the old content stays readable, and a writer destroyed earlier leaves it alone.
 * Each test works in its own temporary folder and counts the entries there to catch a temporary
 * file left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "FilePermissions.h"
#include "NotARegularFile.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "core/files/AtomicFileWriter.h"
#include "core/files/PathKind.h"

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
  protected:
    // Gives the folder back its write permission, which one test takes away. This body runs before
    // the members are destroyed, so the folder can still be emptied and removed.
    ~Files() override { fs::permissions(dir, fs::perms::owner_all); }

    std::string Path(const std::string& name) const { return folder.Utf8(name); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
    }

    // Declared before dir, which refers to the path held inside it.
    TempFolder folder{"quolmar-files"};
    const fs::path& dir = folder.Path();
};

TEST_F(Files, ReplacesTheFileOnlyOnCommitAndKeepsItsPermissions) {
    const std::string path = Path("saved.log");
    std::ofstream(path) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Read back from the disk, so the comparison uses the permissions the system really set.
    const fs::perms before = fs::status(path).permissions();
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new "));
        ASSERT_TRUE(file.Write("content"));
        EXPECT_EQ(Read(path), "old");  // nothing seen before the commit
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(path), "new content");
    EXPECT_EQ(fs::status(path).permissions(), before);
    // One entry means that the temporary file became the saved one and did not stay beside it.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Files, AnAbandonedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string path = Path("saved.log");
    // The inner block ends without a Commit, so the writer's destructor has to clean up.
    std::ofstream(path) << "old";
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Files, FailuresKeepTheSystemsReason) {
    AtomicFileWriter missingFolder(Path("no/such/folder.log"));
    EXPECT_FALSE(missingFolder.Open());
    EXPECT_EQ(missingFolder.Error(), ENOENT);
    // Calls after a failed Open fail as well and must not overwrite the first reason, which is
    // read again below.
    EXPECT_FALSE(missingFolder.Write("x"));
    EXPECT_FALSE(missingFolder.Commit());
    EXPECT_EQ(SystemErrorText(missingFolder.Error()), "No such file or directory");
}

TEST_F(Files, AReadOnlyFolderIsRefusedWithItsReason) {
    if (const char* why = WhyPermissionsDoNotLockOut()) GTEST_SKIP() << why;
    // The folder can still be listed and entered, but no new file can be created in it, so Open
    // already fails.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    AtomicFileWriter readOnly(Path("saved.log"));
    EXPECT_FALSE(readOnly.Open());
    EXPECT_EQ(readOnly.Error(), EACCES);
}

// Renaming over them would put a file in their place, where the caller meant to write into
// them; a link to a device stands for the device itself, which must not be tried as root.
TEST_F(Files, WhatIsNotARegularFileIsNeverReplaced) {
    const NotARegularFile pipe(folder, "pipe");
    ASSERT_TRUE(pipe.Made());
    fs::create_directory(Path("folder"));
    std::vector<std::string> paths = {pipe.Utf8(), Path("folder"), kDevice};
    if (MadeLink(kDevice, folder.Path("device"))) paths.push_back(Path("device"));
    // Counted once the pipe, the folder and any link exist, so a difference at the end comes from
    // the writers.
    const size_t entries = Entries();
    for (const std::string& path : paths) {
        // symlink_status does not follow links, so a link replaced by a regular file would show as
        // a changed type.
        const fs::file_type before = fs::symlink_status(TempFolder::Utf8Path(path)).type();
        AtomicFileWriter file(path);
        EXPECT_FALSE(file.Open()) << path;
        EXPECT_FALSE(file.Write("lines")) << path;
        EXPECT_FALSE(file.Commit()) << path;
        EXPECT_EQ(file.Error(), EINVAL) << path;
        EXPECT_EQ(fs::symlink_status(TempFolder::Utf8Path(path)).type(), before) << path;
    }
    EXPECT_EQ(Entries(), entries);
}

// A link counts as what it points to, and a path whose parent folder is absent is missing, not an
// error.
TEST_F(Files, OnlyRegularFilesAreFiles) {
    const std::string regular = Path("a.log");
    std::ofstream(regular) << "x";
    const NotARegularFile fifo(folder, "pipe");
    ASSERT_TRUE(fifo.Made());
    EXPECT_EQ(KindOfPath(regular), PathKind::RegularFile);
    if (MadeLink(folder.Path("a.log"), folder.Path("link"))) {
        EXPECT_EQ(KindOfPath(Path("link")), PathKind::RegularFile);
    }
    EXPECT_EQ(KindOfPath(Path("missing.log")), PathKind::Missing);
    EXPECT_EQ(KindOfPath(Path("missing/deeper.log")), PathKind::Missing);
    EXPECT_EQ(KindOfPath(fifo.Utf8()), PathKind::NotARegularFile);
    EXPECT_EQ(KindOfPath(folder.Utf8()), PathKind::NotARegularFile);
    EXPECT_EQ(KindOfPath(kDevice), PathKind::NotARegularFile);
}

}  // namespace
