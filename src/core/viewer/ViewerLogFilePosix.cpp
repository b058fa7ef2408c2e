/*
 * Opens, identifies and reads the viewer's log file through a POSIX descriptor. Open() stores the
 * device, inode and modification time that fstat() gives; ReplacedAtPath() later compares the
 * first two with what the path leads to, while StateNow() asks the descriptor itself and so still
 * answers after a rename or deletion.
 */
#include "core/viewer/ViewerLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/PathKind.h"

namespace {

// The longest file accepted has 4294967295 bytes, so the offset of each byte fits in 32 bits.
constexpr uint64_t kLengthLimit = uint64_t{1} << 32;

std::chrono::nanoseconds Nanoseconds(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace

std::variant<ViewerLogFile, ViewerLogFile::OpenFailure> ViewerLogFile::Open(
    const std::filesystem::path& path) {
    if (KindOfPath(path.string()) == PathKind::NotARegularFile) {
        return OpenFailure{OpenError::NotARegularFile};
    }
    // Still not blocking: the path may have become a named pipe since it was looked at.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return OpenFailure{OpenError::CannotOpen, errno};
    struct stat status {};
    // Until the ViewerLogFile is built nothing owns the descriptor, so each refusal from here on
    // must close it.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return OpenFailure{OpenError::NotARegularFile};
    }
    const auto length = static_cast<uint64_t>(status.st_size);
    if (length >= kLengthLimit) {
        close(descriptor);
        return OpenFailure{OpenError::TooLarge};
    }
    return ViewerLogFile(descriptor, length, path,
                         {status.st_dev, status.st_ino, Nanoseconds(status.st_mtim)});
}

void ViewerLogFile::Close(Handle handle) {
    close(static_cast<int>(handle));
}

bool ViewerLogFile::ReplacedAtPath() const {
    struct stat atPath {};
    // A path that cannot be looked up counts as replaced.
    if (stat(path.c_str(), &atPath) != 0) return true;
    return atPath.st_dev != identity.volume || atPath.st_ino != identity.file;
}

std::optional<ViewerLogFile::State> ViewerLogFile::StateNow() const {
    struct stat opened {};
    if (fstat(static_cast<int>(handle), &opened) != 0) return std::nullopt;
    return State{static_cast<uint64_t>(opened.st_size), Nanoseconds(opened.st_mtim)};
}

size_t ViewerLogFile::ReadAppended(uint64_t offset, char* into, size_t size) const {
    size_t done = 0;
    while (done < size) {
        // The offset goes with the call and the descriptor's own position stays put, so threads
        // can read side by side. If 60 of 100 bytes arrive, the next turn asks for 40 at `offset`
        // + 60.
        const ssize_t got = pread(static_cast<int>(handle), into + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}
