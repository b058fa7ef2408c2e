/*
 * Carries out FileHandle with POSIX descriptors. Open stores the descriptor that the reads,
 * writes, flush and truncation use, and Close gives it up. ReadAt and Write loop over short
 * transfers and report the bytes moved together with the error that stopped them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/FileHandle.h"

namespace {

int FlagsFor(FileOpening how) {
    switch (how) {
        case FileOpening::Read:
            return O_RDONLY;
        case FileOpening::Append:
            return O_WRONLY | O_APPEND;
        case FileOpening::CreateNew:
        case FileOpening::CreateTemporary:
            return O_WRONLY | O_APPEND | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

}  // namespace

int FileHandle::Open(const std::string& path, FileOpening how) {
    Close();
    // The mode 0600 counts only where O_CREAT makes the file. With O_NOFOLLOW a link at the last
    // part fails with ELOOP.
    const int fd = open(path.c_str(), FlagsFor(how) | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    handle_ = fd;
    return 0;
}

int FileHandle::Close() {
    if (!IsOpen()) return 0;
    const int fd = static_cast<int>(handle_);
    // Forgotten before the close, so that a failed one is not repeated on a number another file
    // may have by then.
    handle_ = kNoHandle;
    return close(fd) == 0 ? 0 : errno;
}

FileHandle::Transfer FileHandle::ReadAt(uint64_t offset, char* into, size_t count) {
    Transfer done;
    while (done.bytes < count) {
        const ssize_t n = pread(static_cast<int>(handle_), into + done.bytes, count - done.bytes,
                                static_cast<off_t>(offset + done.bytes));
        // A signal that came before any byte moved is no failure: the same piece is asked for
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) done.error = errno;
        // A count of 0 is the file's end, which leaves the error at 0.
        if (n <= 0) break;
        done.bytes += static_cast<size_t>(n);
    }
    return done;
}

FileHandle::Transfer FileHandle::Write(std::string_view bytes) {
    Transfer done;
    while (done.bytes < bytes.size()) {
        const ssize_t n =
            write(static_cast<int>(handle_), bytes.data() + done.bytes, bytes.size() - done.bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            done.error = n == 0 ? ENOSPC : errno;
            break;
        }
        done.bytes += static_cast<size_t>(n);
    }
    return done;
}

int FileHandle::Flush() {
    return fsync(static_cast<int>(handle_)) == 0 ? 0 : errno;
}

int FileHandle::Truncate(uint64_t length) {
    return ftruncate(static_cast<int>(handle_), static_cast<off_t>(length)) == 0 ? 0 : errno;
}
