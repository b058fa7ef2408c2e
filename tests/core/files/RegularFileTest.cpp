/*
 * Reads files of known content, size and kind through ReadRegularFile and checks the status and
 * bytes that come back. The fixture's temp folder holds the files, and Write returns the path to
 * hand straight to the reader. Between them the tests cover the limit from both sides, paths that
 * are no regular file, missing paths, and files whose stated size is not to be relied on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NotARegularFile.h"
#include "TempFolder.h"
#include "core/files/RegularFile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kLimit = 1 << 20;

class RegularFileReading : public testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder.Utf8(name); }
    // The stream closes at the end of the statement, so the bytes are on disk before the path is
    // returned. Binary mode keeps line ends as given.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder.Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    TempFolder folder{"quolmar-read"};
};

TEST_F(RegularFileReading, AFileUpToTheLimitIsReadWhole) {
    // kLimit - 1 letters and one zero byte make exactly kLimit bytes: the limit itself is still
    // allowed, and the zero must not end the content early.
    const std::string bytes = std::string(kLimit - 1, 'x') + '\0';
    const FileReadResult read = ReadRegularFile(Write("exact", bytes), kLimit);
    EXPECT_EQ(read.status, FileReadStatus::Read);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(ReadRegularFile(Write("empty", ""), kLimit).status, FileReadStatus::Read);
}

// Neither is read: a FIFO without a writer would block for good, a device may never end.
TEST_F(RegularFileReading, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    const NotARegularFile fifo(folder, "fifo");
    ASSERT_TRUE(fifo.Made());
    std::vector<std::string> paths = {fifo.Utf8(), folder.Utf8(), kDevice};
    // Making a link can fail for want of rights; the device's own path is tested either way.
    if (MadeLink(kDevice, folder.Path("link to a device")))
        paths.push_back(Path("link to a device"));
    for (const std::string& path : paths) {
        EXPECT_EQ(ReadRegularFile(path, kLimit).status, FileReadStatus::NotARegularFile) << path;
    }
}

TEST_F(RegularFileReading, AMissingFileOrParentReadsAsMissing) {
    EXPECT_EQ(ReadRegularFile(Path("absent"), kLimit).status, FileReadStatus::Missing);
    EXPECT_EQ(ReadRegularFile(Path("absent/deeper"), kLimit).status, FileReadStatus::Missing);
}

// A file over the limit holds no bytes in memory, however large it says it is.
TEST_F(RegularFileReading, AFileOverTheLimitIsRefusedWithoutHoldingIt) {
    const std::string oneMore = Write("one more", std::string(kLimit + 1, 'x'));
    const std::string sparse = Path("sparse");
    std::ofstream(folder.Path("sparse")).close();
    // Stretches the empty file to 100 MiB, a hundred times the limit, without writing those bytes.
    fs::resize_file(folder.Path("sparse"), 100u << 20);
    for (const std::string& path : {oneMore, sparse}) {
        const FileReadResult read = ReadRegularFile(path, kLimit);
        EXPECT_EQ(read.status, FileReadStatus::TooLarge) << path;
        EXPECT_TRUE(read.bytes.empty()) << path;
    }
}

// Files under /proc say they are empty and must be counted as they are read.
TEST_F(RegularFileReading, AFileThatSaysItIsEmptyIsCountedAsItIsRead) {
    if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "this system has no /proc";
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    // With a stated size of 0 a look at the size would let the file pass, so TooLarge can only
    // come from counting past 16 bytes.
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 16).status, FileReadStatus::TooLarge);
    const FileReadResult proc = ReadRegularFile("/proc/self/status", kLimit);
    EXPECT_EQ(proc.status, FileReadStatus::Read);
    // The newline in front keeps "PPid:" and "TracerPid:" from passing for the line that is meant.
    EXPECT_NE(proc.bytes.find("\nPid:"), std::string::npos);
}

}  // namespace
