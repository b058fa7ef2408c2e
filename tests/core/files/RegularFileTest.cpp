#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/RegularFile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kLimit = 1 << 20;

class RegularFileReading : public testing::Test {
  protected:
    RegularFileReading() {
        char pattern[] = "/tmp/quolmar-read-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~RegularFileReading() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    fs::path dir;
};

TEST_F(RegularFileReading, AFileUpToTheLimitIsReadWhole) {
    const std::string bytes = std::string(kLimit - 1, 'x') + '\0';
    const FileReadResult read = ReadRegularFile(Write("exact", bytes), kLimit);
    EXPECT_EQ(read.status, FileReadStatus::Read);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(ReadRegularFile(Write("empty", ""), kLimit).status, FileReadStatus::Read);
}

// Neither is read: a FIFO without a writer would block for good, a device may never end.
TEST_F(RegularFileReading, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("link to a device"));
    for (const std::string& path :
         {Path("fifo"), Path("link to a device"), dir.string(), std::string("/dev/full")}) {
        EXPECT_EQ(ReadRegularFile(path, kLimit).status, FileReadStatus::NotARegularFile) << path;
    }
}

TEST_F(RegularFileReading, AMissingFileOrParentReadsAsMissing) {
    EXPECT_EQ(ReadRegularFile(Path("absent"), kLimit).status, FileReadStatus::Missing);
    EXPECT_EQ(ReadRegularFile(Path("absent/deeper"), kLimit).status, FileReadStatus::Missing);
}

// A file over the limit holds no bytes in memory, however large it says it is; files under
// /proc say they are empty and must be counted as they are read.
TEST_F(RegularFileReading, AFileOverTheLimitIsRefusedWithoutHoldingIt) {
    const std::string oneMore = Write("one more", std::string(kLimit + 1, 'x'));
    const std::string sparse = Path("sparse");
    std::ofstream(sparse).close();
    fs::resize_file(sparse, 100u << 20);
    for (const std::string& path : {oneMore, sparse}) {
        const FileReadResult read = ReadRegularFile(path, kLimit);
        EXPECT_EQ(read.status, FileReadStatus::TooLarge) << path;
        EXPECT_TRUE(read.bytes.empty()) << path;
    }
    struct stat info {};
    ASSERT_EQ(stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 16).status, FileReadStatus::TooLarge);
    const FileReadResult proc = ReadRegularFile("/proc/self/status", kLimit);
    EXPECT_EQ(proc.status, FileReadStatus::Read);
    EXPECT_NE(proc.bytes.find("\nPid:"), std::string::npos);
}

}  // namespace
