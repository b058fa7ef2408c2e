#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "TempFolder.h"
#include "core/files/PathKind.h"
#include "core/files/RegularFile.h"
#include "core/store/FileAppend.h"
#include "core/viewer/ViewerLogFile.h"

namespace {

// A recording into a file whose name is not ASCII, then the same file in the viewer: the name
// reaches the system whole on every platform, never through a narrow code page.
TEST(NonAsciiPath, RecordedFileIsReadBackUnderItsName) {
    TempFolder folder{"quolmar-names"};
    const std::string name =
        "Protokoll-\xC3\x9C"
        "berwachung-\xE6\x97\xA5\xE6\x9C\xAC.log";
    const std::string path = folder.Utf8(name);
    { std::ofstream created(folder.Path(name), std::ios::binary); }
    ASSERT_EQ(KindOfPath(path), PathKind::RegularFile);

    const std::string lines =
        "\x1e"
        "14\x1f\x1e"
        "first\x1f\r\n\x1e"
        "14\x1f\x1e"
        "second\x1f\r\n";
    const size_t kSecond = lines.find(
        "\x1e"
        "14\x1f\x1e"
        "second");
    ASSERT_TRUE(AppendToFile(path, lines.substr(0, kSecond)).Written());
    ASSERT_TRUE(AppendToFile(path, lines.substr(kSecond)).Written());

    const FileReadResult read = ReadRegularFile(path, 1024);
    ASSERT_EQ(read.status, FileReadStatus::Read);
    EXPECT_EQ(read.bytes, lines);

    auto opened = ViewerLogFile::Open(TempFolder::Utf8Path(path));
    const auto* file = std::get_if<ViewerLogFile>(&opened);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Length(), lines.size());
    EXPECT_EQ(file->ReadLine(kSecond), std::optional<std::string>("\x1e"
                                                                  "14\x1f\x1e"
                                                                  "second\x1f"));
    EXPECT_FALSE(file->ReplacedAtPath());

    // The viewer looks at the path by the same name: gone once the file is moved away.
    std::filesystem::rename(folder.Path(name), folder.Path("moved.log"));
    EXPECT_TRUE(file->ReplacedAtPath());
}

}  // namespace
