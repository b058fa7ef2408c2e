/*
 * Checks how an open log file behaves on Windows when others append to, delete, rename or read it
 * at the same time. Each test writes a file through the fixture, opens it as a ViewerLogFile, and
 * then acts on the path or on a second handle while the first stays open. Reads go by byte offset,
 * so the expected values follow from the lengths of the lines written, CR LF included.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "TempFolder.h"
#include "core/store/FileAppend.h"
#include "core/viewer/ViewerLogFile.h"

namespace fs = std::filesystem;

namespace {

// Another program's handle on the file, as a logger keeps one: writing at the end, letting
// others read and append.
class OtherWriter {
  public:
    // OPEN_EXISTING makes the open fail if the file has not been written first. Delete sharing is
    // not granted, so the file can be neither deleted nor renamed while this handle is open.
    explicit OtherWriter(const fs::path& path)
        : handle(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherWriter() {
        if (IsOpen()) CloseHandle(handle);
    }
    // A copy would close the same handle a second time.
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
    // A write that stores fewer bytes than given counts as failed.
    bool Append(std::string_view bytes) {
        DWORD written = 0;
        return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) &&
               written == bytes.size();
    }

  private:
    HANDLE handle;
};

class ViewerFileOnWindows : public ::testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written and
        // no handle is left when the path is returned. Binary mode keeps "\r\n" from becoming
        // "\r\r\n".
        std::ofstream(folder.Path(name), std::ios::binary) << bytes;
        return folder.Path(name);
    }

    TempFolder folder{"quolmar-view"};
};

TEST_F(ViewerFileOnWindows, StaysReadableWhileOthersAppend) {
    const fs::path path = Write("rec.log", "one\r\n");
    OtherWriter other(path);
    ASSERT_TRUE(other.IsOpen());
    auto opened = ViewerLogFile::Open(path);
    // The pointer looks into `opened`, which must outlive it; it is null if the variant holds
    // anything else.
    auto* file = std::get_if<ViewerLogFile>(&opened);
    ASSERT_NE(file, nullptr) << "the viewer must share writing with a program holding the file";

    ASSERT_TRUE(other.Append("two\r\n"));
    // The recording's own open, for each write, must share with the viewer and the other.
    ASSERT_TRUE(AppendToFile(TempFolder::Utf8Text(path), "three\r\n").Written());

    const auto state = file->StateNow();
    ASSERT_TRUE(state);
    // 5 bytes of "one", 5 of "two" and 7 of "three", line ends counted.
    EXPECT_EQ(state->size, 17u);
    EXPECT_FALSE(file->BytesChanged()) << "appending is no change";
    EXPECT_FALSE(file->ReplacedAtPath());
    EXPECT_EQ(file->ReadLine(5), std::nullopt) << "past what was loaded until it grows";
    std::string appended(32, '\0');
    appended.resize(file->ReadAppended(5, appended.data(), appended.size()));
    EXPECT_EQ(appended, "two\r\nthree\r\n");
    // Only after this do offsets past the first 5 bytes read as lines; "three" starts at 5 + 5 =
    // 10.
    file->Grow(*state);
    EXPECT_EQ(file->ReadLine(10), "three");
}

// The user may delete or rename a file while it is shown; what was loaded stays readable.
TEST_F(ViewerFileOnWindows, CanBeDeletedWhileOpen) {
    const fs::path path = Write("shown.log", "kept\r\n");
    auto opened = ViewerLogFile::Open(path);
    const auto* file = std::get_if<ViewerLogFile>(&opened);
    ASSERT_NE(file, nullptr);
    // Windows refuses this unless every open handle on the file shares deletion.
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(file->ReadLine(0), "kept");
    EXPECT_FALSE(file->BytesChanged());
}

TEST_F(ViewerFileOnWindows, CanBeRenamedWhileOpenAndTellsAnotherFileAtItsPath) {
    const fs::path path = Write("shown.log", "kept\r\n");
    auto opened = ViewerLogFile::Open(path);
    const auto* file = std::get_if<ViewerLogFile>(&opened);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(MoveFileExW(path.c_str(), folder.Path("moved.log").c_str(), 0));
    EXPECT_TRUE(file->ReplacedAtPath()) << "no file at the path";
    // The move freed the name, so this creates a new file while the open handle stays with the
    // moved one.
    Write("shown.log", "new\r\n");
    EXPECT_TRUE(file->ReplacedAtPath()) << "another file at the path";
    EXPECT_EQ(file->ReadLine(0), "kept");
    EXPECT_FALSE(file->BytesChanged());
}

// Rows are read back on several threads at once: each read carries its own offset.
TEST_F(ViewerFileOnWindows, ThreadsReadTheirOwnLines) {
    std::string bytes;
    for (int line = 0; line < 200; ++line) bytes += "line " + std::to_string(line) + "\r\n";
    auto opened = ViewerLogFile::Open(Write("many.log", bytes));
    const auto* file = std::get_if<ViewerLogFile>(&opened);
    ASSERT_NE(file, nullptr);
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&, reader] {
            for (int round = 0; round < 50; ++round) {
                for (int line = reader; line < 200; line += 4) {
                    const std::string expected = "line " + std::to_string(line);
                    const size_t at = bytes.find(expected + "\r\n");
                    // Each thread counts in its own element, so no lock is needed; the counts are
                    // compared only after the joins.
                    if (file->ReadLine(at) != expected) ++wrong[reader];
                }
            }
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
