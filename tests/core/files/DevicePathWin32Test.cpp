#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <variant>

#include "TempFolder.h"
#include "core/files/PathKind.h"
#include "core/files/RegularFile.h"
#include "core/store/CRouterStore.h"
#include "core/store/FileAppend.h"
#include "core/viewer/ViewerLogFile.h"

namespace {

// A named pipe's server with a single instance, waiting for its one client.
class PipeServer {
  public:
    explicit PipeServer(const std::string& name)
        : name(name),
          handle(CreateNamedPipeW(TempFolder::Utf8Path(name).c_str(), PIPE_ACCESS_DUPLEX,
                                  PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)) {}
    ~PipeServer() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    bool IsListening() const { return handle != INVALID_HANDLE_VALUE; }
    // Whether a client could still connect: no one took the only instance meanwhile.
    bool InstanceFree() const {
        const HANDLE client =
            CreateFileW(TempFolder::Utf8Path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (client == INVALID_HANDLE_VALUE) return false;
        CloseHandle(client);
        return true;
    }

    const std::string name;

  private:
    HANDLE handle;
};

// Pipes, devices and folders are refused by every reader and by the recording's append
// without being opened: a pipe would lose its instance to us, a device could wait.
TEST(DevicePath, NeverOpenedByTheReadersOrTheRecording) {
    TempFolder folder{"quolmar-devices"};
    PipeServer pipe("\\\\.\\pipe\\quolmar-test-" + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(pipe.IsListening());
    const std::string paths[] = {pipe.name, "NUL", "CON", "\\\\.\\NUL", "//./NUL", folder.Utf8()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KindOfPath(path), PathKind::NotARegularFile);
        EXPECT_EQ(ReadRegularFile(path, 1024).status, FileReadStatus::NotARegularFile);
        EXPECT_EQ(AppendToFile(path, "line\r\n").code, CRouterStore::kNotARegularFile);
        auto opened = ViewerLogFile::Open(TempFolder::Utf8Path(path));
        const auto* failure = std::get_if<ViewerLogFile::OpenFailure>(&opened);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->reason, ViewerLogFile::OpenError::NotARegularFile);
    }
    EXPECT_TRUE(pipe.InstanceFree());
}

TEST(DevicePath, LongPathPrefixStillNamesAFile) {
    TempFolder folder{"quolmar-long"};
    const std::string path = "\\\\?\\" + folder.Utf8("plain.log");
    const HANDLE made = CreateFileW(TempFolder::Utf8Path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_EQ(KindOfPath(path), PathKind::RegularFile);
    EXPECT_EQ(KindOfPath("\\\\?\\" + folder.Utf8("absent.log")), PathKind::Missing);
}

}  // namespace
