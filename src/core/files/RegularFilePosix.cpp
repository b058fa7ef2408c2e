#include "core/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/PathKind.h"

namespace {

FileReadResult Failure(int error) {
    return {FileReadStatus::Failed, {}, error};
}

FileReadResult ReadOpenFile(int fd, size_t maxBytes) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return Failure(errno);
    // Something else may have taken the path's place between the look and the open.
    if (!S_ISREG(info.st_mode)) return {FileReadStatus::NotARegularFile, {}};
    return ReadOpenedFile(static_cast<uint64_t>(info.st_size), maxBytes,
                          [fd](char* into, size_t size) -> int64_t {
                              for (;;) {
                                  const ssize_t count = read(fd, into, size);
                                  if (count >= 0) return count;
                                  if (errno != EINTR) return -errno;
                              }
                          });
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
    // Looked at before opening: opening a FIFO or a device may wait or act on the device.
    if (KindOfPath(path) == PathKind::NotARegularFile) return {FileReadStatus::NotARegularFile, {}};
    // Non-blocking as well, should a FIFO take the file's place after the look above.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? FileReadResult{FileReadStatus::Missing, {}} : Failure(errno);
    }
    FileReadResult result = ReadOpenFile(fd, maxBytes);
    close(fd);
    return result;
}
