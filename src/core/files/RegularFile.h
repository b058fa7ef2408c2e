#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class FileReadStatus {
    Read,
    Missing,          // no file at the path
    NotARegularFile,  // a folder, FIFO or device: never read, as a FIFO would block
    TooLarge,         // over the size the caller allows
    Failed,           // a file may be there but could not be read whole
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    std::string bytes;
    int error = 0;  // the system's error number when Failed
};

// The whole content of a regular file of at most `maxBytes`, read without ever blocking and
// without holding more than `maxBytes` and one more byte, whatever stands at the path. Files
// under /proc report a size of 0 and those under /sys one of 4096 whatever they hold, so the
// file is read to its end rather than by its reported size; a reported size over the limit is
// refused before anything is read.
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes);

// For the platform halves of ReadRegularFile: reads an opened regular file, whose size the
// system reports as `reportedSize`, to its end under the limit. `readChunk` reads up to `size`
// bytes into `into` and gives their count, 0 at the end, or a negated error number.
FileReadResult ReadOpenedFile(uint64_t reportedSize, size_t maxBytes,
                              const std::function<int64_t(char* into, size_t size)>& readChunk);
