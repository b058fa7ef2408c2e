#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// A log file opened for the viewer: for reading only and shared, so that a recording can go
// on appending to it, and kept open while its rows are shown, since their texts are read
// from it only when drawn. What the viewer reads is the length the file had when it was
// opened; what arrives later waits for the next load, or for a follower of the file
// (ViewerFileFollower) that takes it in with Grow().
//
// Reads go through the file's handle, never a mapping: a file that another program cuts short
// or deletes then gives short reads, where a mapping would end the viewer. A deleted file, or
// one that a save replaced by renaming a new file over it, stays readable while it is open.
// On Windows the file is opened sharing deletion too, so that the user can still delete or
// rename it while it is shown.
class ViewerLogFile {
  public:
    enum class OpenError { CannotOpen, NotARegularFile, TooLarge };
    struct OpenFailure {
        OpenError reason;
        // The system's error number when the file could not be opened, else 0.
        int systemError = 0;
    };

    // Opens a regular file; anything else is refused before it is opened, since a pipe or a
    // device could keep the reader waiting. A file of 4 GiB or more is TooLarge, since its
    // rows could not be told apart by 32-bit offsets and would not fit in memory anyway.
    static std::variant<ViewerLogFile, OpenFailure> Open(const std::filesystem::path& path);

    ViewerLogFile(ViewerLogFile&& other) noexcept;
    ViewerLogFile& operator=(ViewerLogFile&& other) noexcept;
    ~ViewerLogFile();

    // The file's size and the time of its last change, as the system tells them now.
    struct State {
        uint64_t size = 0;
        std::chrono::nanoseconds modified{};  // since 1970, in the system's resolution
    };

    // Safe to read on any thread while Grow() runs on another.
    uint64_t Length() const { return length; }

    // Reads up to `size` bytes at `offset`, never past Length(); the number of bytes read,
    // fewer when the file has shrunk or cannot be read.
    size_t ReadAt(uint64_t offset, char* into, size_t size) const;
    // The same past Length(): the bytes appended since, for a follower of the file.
    size_t ReadAppended(uint64_t offset, char* into, size_t size) const;

    // The file's state now; none when the system cannot tell it.
    std::optional<State> StateNow() const;
    // Takes the file as it was at `state`, grown from Length(): an append read by a follower
    // is then part of what was loaded, and no change.
    void Grow(const State& state);

    // The line that starts at `offset`, without its CR LF, cut as a scan of the whole file
    // cuts it; none when the file no longer holds a complete line there, or when the line is
    // longer than kLongestLogLine: no more than that and its CR LF is ever read.
    std::optional<std::string> ReadLine(uint64_t offset) const;

    // Whether another file (or none) is at the path now. The open file stays readable.
    bool ReplacedAtPath() const;

    // Whether the open file no longer holds the bytes it had: it is shorter than when opened,
    // or it was written to without growing. A recording that appends changes neither.
    bool BytesChanged() const;

  private:
    // Which file it is: the device and inode, or on Windows the volume and file index.
    struct Identity {
        uint64_t volume = 0;
        uint64_t file = 0;
        std::chrono::nanoseconds modified{};
    };

    // A descriptor, or on Windows a HANDLE, wide enough for either.
    using Handle = intptr_t;
    static constexpr Handle kNoHandle = -1;

    ViewerLogFile(Handle handle, uint64_t length, std::filesystem::path path, Identity identity)
        : handle(handle), length(length), path(std::move(path)), identity(identity) {}

    static void Close(Handle handle);

    Handle handle = kNoHandle;
    std::atomic<uint64_t> length = 0;
    std::filesystem::path path;
    Identity identity;
};
