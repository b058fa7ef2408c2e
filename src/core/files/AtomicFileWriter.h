#pragma once

#include <string>
#include <string_view>

#include "core/files/FileHandle.h"

// Writes a file through a temporary file beside it, renamed over the file only once every
// byte is written and on disk: whatever fails on the way, the old file keeps its content and
// no half-written file takes its name. A replaced file keeps its permissions (on Windows, it
// takes those its folder gives a new file).
//
// Each step returns false on failure and keeps the system's error number of the first one
// (Error()); later steps then do nothing. The temporary file is removed unless Commit()
// succeeded.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. A path that names a folder, FIFO, device or (on Windows) named
    // pipe, directly or by a symbolic link or other reparse point, is never replaced: Open fails
    // with EINVAL.
    bool Open();
    bool Write(std::string_view bytes);
    // Flushes the temporary to disk, closes it and renames it over the path.
    bool Commit();

    // The error number (errno) of the first step that failed; 0 while none did.
    int Error() const { return error_; }

  private:
    bool Fail(int error);
    void Discard();
    bool CreateTemporary();

    // The platform's part: the old file's permissions onto the temporary, and the temporary,
    // closed, renamed over the path (0, or the error number).
    void KeepPermissions();
    int CloseAndRename();

    std::string path_;
    std::string temporary_;
    FileHandle file_;
    int error_ = 0;
    bool committed_ = false;
};
