#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "WholeFile.h"
#include "files/AtomicFileWriter.h"
#include "files/PathKind.h"

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
  protected:
    Files() {
        char pattern[] = "/tmp/quolmar-files-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~Files() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
    }

    fs::path dir;
};

TEST_F(Files, ReplacesTheFileOnlyOnCommitAndKeepsItsPermissions) {
    const std::string path = Path("saved.log");
    std::ofstream(path) << "old";
    chmod(path.c_str(), 0640);
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new "));
        ASSERT_TRUE(file.Write("content"));
        EXPECT_EQ(Read(path), "old");  // nothing seen before the commit
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(path), "new content");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Files, AnAbandonedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string path = Path("saved.log");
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
    EXPECT_FALSE(missingFolder.Write("x"));
    EXPECT_FALSE(missingFolder.Commit());
    EXPECT_EQ(SystemErrorText(missingFolder.Error()), "No such file or directory");
}

TEST_F(Files, AReadOnlyFolderIsRefusedWithItsReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    AtomicFileWriter readOnly(Path("saved.log"));
    EXPECT_FALSE(readOnly.Open());
    EXPECT_EQ(readOnly.Error(), EACCES);
}

// Renaming over them would put a file in their place, where the caller meant to write into
// them; a link to a device stands for the device itself, which must not be tried as root.
TEST_F(Files, WhatIsNotARegularFileIsNeverReplaced) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    fs::create_symlink("/dev/full", Path("full"));
    for (const char* name : {"pipe", "folder", "full"}) {
        const fs::file_type before = fs::symlink_status(Path(name)).type();
        AtomicFileWriter file(Path(name));
        EXPECT_FALSE(file.Open()) << name;
        EXPECT_FALSE(file.Write("lines")) << name;
        EXPECT_FALSE(file.Commit()) << name;
        EXPECT_EQ(file.Error(), EINVAL) << name;
        EXPECT_EQ(fs::symlink_status(Path(name)).type(), before) << name;
    }
    EXPECT_EQ(Entries(), 3u);
}

TEST_F(Files, OnlyRegularFilesAreFiles) {
    const std::string regular = Path("a.log");
    std::ofstream(regular) << "x";
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = Path("link");
    fs::create_symlink(regular, link);
    EXPECT_EQ(KindOfPath(regular), PathKind::RegularFile);
    EXPECT_EQ(KindOfPath(link), PathKind::RegularFile);
    EXPECT_EQ(KindOfPath(Path("missing.log")), PathKind::Missing);
    EXPECT_EQ(KindOfPath(Path("missing/deeper.log")), PathKind::Missing);
    EXPECT_EQ(KindOfPath(fifo), PathKind::NotARegularFile);
    EXPECT_EQ(KindOfPath(dir.string()), PathKind::NotARegularFile);
    EXPECT_EQ(KindOfPath("/dev/null"), PathKind::NotARegularFile);
}

}  // namespace
