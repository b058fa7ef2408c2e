#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "core/files/PathKind.h"
#include "core/files/RegularFile.h"
#include "core/store/CRouterStore.h"
#include "core/store/FileAppend.h"

namespace fs = std::filesystem;

namespace {

class AppendOnWindows : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.Path(name), std::ios::binary) << bytes;
        return folder.Utf8(name);
    }
    static std::string Content(const std::string& path) {
        return ReadRegularFile(path, 1 << 20).bytes;
    }

    TempFolder folder{"quolmar-append"};
};

// Bytes go to the disk as they are: no CR added before a LF, no end at 0x1A.
TEST_F(AppendOnWindows, AppendsBinaryAtTheEnd) {
    const std::string path = Write("rec.log", "head\r\n");
    const std::string bytes(
        "\x1e"
        "a\x1f\r\nb\nc\x1a"
        "d\0e",
        12);
    ASSERT_TRUE(AppendToFile(path, bytes).Written());
    ASSERT_TRUE(AppendToFile(path, "tail").Written());
    EXPECT_EQ(Content(path), "head\r\n" + bytes + "tail");
}

TEST_F(AppendOnWindows, NeverCreatesTheFile) {
    const std::string paths[] = {folder.Utf8("missing.log"), folder.Utf8("no-folder/missing.log")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const FileResult result = AppendToFile(path, "line\r\n");
        EXPECT_EQ(result.code, CRouterStore::kCannotOpen);
        EXPECT_EQ(result.error, ENOENT);
        EXPECT_EQ(KindOfPath(path), PathKind::Missing);
    }
}

// A link put in the file's place is not followed: the file it points to is not written.
TEST_F(AppendOnWindows, DoesNotFollowASymbolicLink) {
    const std::string target = Write("elsewhere.log", "theirs");
    const fs::path link = folder.Path("rec.log");
    if (!CreateSymbolicLinkW(link.c_str(), folder.Path("elsewhere.log").c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system does not let us make a symbolic link";
    }
    // Refused when opened, or as a reparse point once open.
    EXPECT_FALSE(AppendToFile(TempFolder::Utf8Text(link), "line\r\n").Written());
    EXPECT_EQ(Content(target), "theirs");
}

}  // namespace
