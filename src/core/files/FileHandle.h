#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How FileHandle::Open opens a file. None follows a symbolic link (on Windows, any reparse
// point) at the path's last part: the spool and the temporary files beside a saved file live
// where a link planted in their place must not send their bytes elsewhere.
enum class FileOpening {
    Read,    // reading at offsets
    Append,  // writing at the end of a file that is there
    // Writing a file this open makes, for the owner only; fails with EEXIST when anything is
    // at the path.
    CreateNew,
    // The same, for a temporary on its way to its name: on Windows others may read it, but
    // neither write, delete nor rename it while it is open.
    CreateTemporary,
};

// One open file of the system's (a descriptor, or a Windows handle), closed with the object.
// Every failure is told as an error number (errno); on Windows the files are opened binary,
// with 64-bit offsets, and, but for a temporary, shared for reading, writing and deleting so
// that they never lock out the user or another program.
class FileHandle {
  public:
    // What a read or write moved before it ended, and the error number that ended it early.
    struct Transfer {
        size_t bytes = 0;
        int error = 0;
    };

    FileHandle() = default;
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // 0, or the error number why the file could not be opened. An open file is closed first.
    int Open(const std::string& path, FileOpening how);
    bool IsOpen() const { return handle_ != kNoHandle; }
    // 0, or the error number of the close, which may be a write's failure told late.
    int Close();

    // Reads `count` bytes at `offset` into `into`, fewer only at the file's end or on a failure.
    Transfer ReadAt(uint64_t offset, char* into, size_t count);
    // Writes all of `bytes` at the file's end; a write the system takes nothing of fails with
    // ENOSPC.
    Transfer Write(std::string_view bytes);
    // 0 once what was written is on the disk, else the error number.
    int Flush();
    // Cuts the file (or lengthens it with zeros) to `length` bytes: 0, or the error number.
    int Truncate(uint64_t length);

    // The descriptor, or the Windows HANDLE, for the platform's own calls.
    std::intptr_t Native() const { return handle_; }

  private:
    // -1 is both the descriptor no file has and Windows' INVALID_HANDLE_VALUE.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};
