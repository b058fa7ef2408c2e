#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <atomic>

#include "core/text/WideText.h"
#else
#include <sys/stat.h>
#endif

#include "TempFolder.h"

// Devices, which are no log or settings files: one that may never end and refuses writes,
// and the null device as users usually name it.
#ifdef _WIN32
inline constexpr const char* kDevice = "\\\\.\\NUL";
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kDevice = "/dev/full";
inline constexpr const char* kNullDevice = "/dev/null";
#endif

// What PlantNotARegularFile leaves at a path.
#ifdef _WIN32
inline constexpr std::filesystem::file_type kPlantedType = std::filesystem::file_type::directory;
#else
inline constexpr std::filesystem::file_type kPlantedType = std::filesystem::file_type::fifo;
#endif

// Puts what is no regular file where a file was, at a path a reader or writer was given: a
// FIFO without a writer on POSIX systems; Windows keeps its pipes out of folders, so a folder
// stands there. Whether it was made.
inline bool PlantNotARegularFile(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
#ifdef _WIN32
    return std::filesystem::create_directory(path, error);
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Makes a symbolic link, where the system lets this user; whether it was made.
inline bool MadeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

// A path that names no regular file and would block a reader waiting for a writer: a FIFO in
// a test's folder on POSIX systems, a named pipe (\\.\pipe\<unique>) kept open for the scope
// on Windows. Made() says whether it exists.
class NotARegularFile {
  public:
#ifdef _WIN32
    NotARegularFile(const TempFolder&, const std::string& name) {
        static std::atomic<unsigned> counter{0};
        path_ = "\\\\.\\pipe\\quolmar-" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter++);
        pipe_ = CreateNamedPipeW(WideFromUtf8(path_).c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096,
                                 0, nullptr);
    }
    ~NotARegularFile() {
        if (Made()) CloseHandle(pipe_);
    }
    bool Made() const {
        return pipe_ != INVALID_HANDLE_VALUE;
    }
#else
    NotARegularFile(const TempFolder& folder, const std::string& name)
        : path_(folder.Utf8(name)), made_(mkfifo(path_.c_str(), 0600) == 0) {}
    bool Made() const {
        return made_;
    }
#endif
    NotARegularFile(const NotARegularFile&) = delete;
    NotARegularFile& operator=(const NotARegularFile&) = delete;

    const std::string& Utf8() const {
        return path_;
    }
    std::filesystem::path Path() const {
        return TempFolder::Utf8Path(path_);
    }

  private:
    std::string path_;
#ifdef _WIN32
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
#else
    bool made_ = false;
#endif
};
