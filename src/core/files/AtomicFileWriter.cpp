#include "files/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/PathKind.h"

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

bool AtomicFileWriter::Fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFileWriter::Open() {
    if (error_ != 0) return false;
    // The rename would put a file in the place of a folder, FIFO or device (as root even of a
    // device under /dev) where the caller meant to write into it.
    if (KindOfPath(path_) == PathKind::NotARegularFile) {
        errno = EINVAL;
        return Fail();
    }
    temporary_ = path_ + ".XXXXXX";
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return Fail();
    }
    struct stat old {};
    if (stat(path_.c_str(), &old) == 0) fchmod(fd_, old.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (error_ != 0 || fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return Fail();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (error_ != 0 || fd_ < 0) return false;
    if (fsync(fd_) != 0) return Fail();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return Fail();
    if (rename(temporary_.c_str(), path_.c_str()) != 0) return Fail();
    temporary_.clear();
    committed_ = true;
    return true;
}
