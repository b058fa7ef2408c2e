#include "core/store/FileAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/store/CRouterStore.h"

namespace {

// Writes all of `bytes`, in one call unless the disk fills up on the way; then the call for
// the rest tells why. Counts in `wrote` what reached the file. Returns 0 or the error number.
int WriteWhole(int fd, std::string_view bytes, size_t& wrote) {
    wrote = 0;
    while (wrote < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + wrote, bytes.size() - wrote);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        wrote += static_cast<size_t>(n);
    }
    return 0;
}

// A write the disk could not take must not leave half a line behind for the viewer to
// misread, so the part it wrote is cut off again; but only while that part begins where the
// file ended before and the file still ends with it: another program that appended meanwhile
// keeps its lines whole.
void CutBack(int fd, off_t begin, size_t wrote) {
    if (wrote == 0) return;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat info {};
    if (end != begin + static_cast<off_t>(wrote) || ::fstat(fd, &info) != 0 ||
        info.st_size != end) {
        return;
    }
    static_cast<void>(::ftruncate(fd, begin));
}

FileResult AppendToOpenFile(int fd, std::string_view bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileResult{CRouterStore::kNotARegularFile, 0};
    }
    size_t wrote = 0;
    const int error = WriteWhole(fd, bytes, wrote);
    if (error == 0) return FileResult{};
    CutBack(fd, info.st_size, wrote);
    return FileResult{CRouterStore::kWriteFailed, error};
}

}  // namespace

// A FIFO must not block the window: the open does not wait (opened for reading too, so that a
// FIFO without a reader opens and is then told apart).
FileResult AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return FileResult{CRouterStore::kCannotOpen, errno};
    FileResult result = AppendToOpenFile(fd, bytes);
    if (::close(fd) != 0 && result.Written())
        result = FileResult{CRouterStore::kWriteFailed, errno};
    return result;
}
