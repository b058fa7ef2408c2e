#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/AtomicFileWriter.h"
#include "core/text/WideText.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A fresh folder under the user's temporary folder, with its paths in UTF-8 as the core takes
// them.
class WindowsFiles : public testing::Test {
  protected:
    std::string Path(const std::wstring& name) const {
        return Utf8FromWide((dir / name).wstring());
    }

    static HANDLE OpenToRead(const std::string& path, DWORD share) {
        return CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // What an open handle reads from its start.
    static std::string ReadFrom(HANDLE file) {
        std::string bytes(256, '\0');
        OVERLAPPED start{};
        DWORD got = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, &start)) got = 0;
        bytes.resize(got);
        return bytes;
    }

    static std::string Read(const std::string& path) {
        const HANDLE file = OpenToRead(path, kShareAll);
        if (file == INVALID_HANDLE_VALUE) return "<unopened>";
        std::string bytes = ReadFrom(file);
        CloseHandle(file);
        return bytes;
    }

    static bool Save(const std::string& path, const std::string& bytes) {
        AtomicFileWriter file(path);
        return file.Open() && file.Write(bytes) && file.Commit();
    }

    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().wstring());
        return names;
    }

    const TempFolder temp{"quolmar-files"};
    const fs::path& dir = temp.Path();
};

TEST_F(WindowsFiles, ANonAsciiNameIsWrittenAndReplacedUnderThatName) {
    const std::wstring name = L"Protokoll \u00e9t\u00e9 \u65e5\u672c \U0001F4DC.log";
    const std::string path = Path(name);
    ASSERT_TRUE(Save(path, "first"));
    ASSERT_TRUE(Save(path, "second"));
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(Names(), std::vector<std::wstring>{name});  // no temporary left, no other name
}

// Whether the system renames over a file others hold open (FileRenameInfoEx with POSIX
// semantics): Windows 10 1607 and later on NTFS, but not older systems, FAT volumes or Wine.
bool RenamesOverHeldFiles(const fs::path& scratch) {
    const HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::wstring target = L"\\??\\" + (scratch.wstring() + L".renamed");
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    const bool renamed = SetFileInformationByHandle(
        file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), info, static_cast<DWORD>(buffer.size()));
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    CloseHandle(file);
    return renamed;
}

// Others read the file while it is saved; they must not stop the save, and the handle they hold
// keeps showing the bytes it opened.
TEST_F(WindowsFiles, ReplacesAFileAnotherHandleHoldsOpenSharingDelete) {
    if (!RenamesOverHeldFiles(dir / L"probe"))
        GTEST_SKIP() << "this system cannot rename over a file that is held open";
    const std::string path = Path(L"saved.log");
    ASSERT_TRUE(Save(path, "old"));
    const HANDLE reader = OpenToRead(path, kShareAll);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    const bool saved = Save(path, "new content");
    const std::string heldBytes = ReadFrom(reader);
    CloseHandle(reader);
    ASSERT_TRUE(saved);
    EXPECT_EQ(heldBytes, "old");
    EXPECT_EQ(Read(path), "new content");
    EXPECT_EQ(Names().size(), 1u);
}

// A program that holds the file without letting it be deleted keeps it: the save fails with
// the reason, the old bytes stay and the temporary goes.
TEST_F(WindowsFiles, AFileHeldWithoutShareDeleteKeepsItsBytes) {
    const std::string path = Path(L"saved.log");
    ASSERT_TRUE(Save(path, "old"));
    const HANDLE holder = OpenToRead(path, FILE_SHARE_READ);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    AtomicFileWriter file(path);
    const bool opened = file.Open() && file.Write("new");
    const bool committed = opened && file.Commit();
    CloseHandle(holder);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(committed);
    EXPECT_EQ(file.Error(), EACCES);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(WindowsFiles, APipeADeviceOrAFolderIsNeverReplaced) {
    const std::wstring pipeName =
        L"\\\\.\\pipe\\quolmar-writer-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    fs::create_directory(dir / L"folder");
    struct Case {
        const char* what;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"named pipe", Utf8FromWide(pipeName)},
        {"reserved device name", "NUL"},
        {"device in a folder", Path(L"CON")},
        {"folder", Path(L"folder")},
    };
    for (const Case& c : cases) {
        AtomicFileWriter file(c.path);
        EXPECT_FALSE(file.Open()) << c.what;
        EXPECT_FALSE(file.Write("lines")) << c.what;
        EXPECT_FALSE(file.Commit()) << c.what;
        EXPECT_EQ(file.Error(), EINVAL) << c.what;
    }
    // The pipe's one instance is still there for a client to take.
    const HANDLE client = CreateFileW(pipeName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
    CloseHandle(pipe);
    EXPECT_TRUE(fs::is_directory(dir / L"folder"));
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"folder"});
}

}  // namespace
