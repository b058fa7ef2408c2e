#include "viewer/ViewerLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/PathKind.h"
#include "viewer/LogLineCutting.h"

namespace {

constexpr uint64_t kLengthLimit = uint64_t{1} << 32;
// Enough for most lines in one read.
constexpr size_t kFirstLineRead = 512;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return OpenFailure{OpenError::NotARegularFile};
    }
    const auto length = static_cast<uint64_t>(status.st_size);
    if (length >= kLengthLimit) {
        close(descriptor);
        return OpenFailure{OpenError::TooLarge};
    }
    return ViewerLogFile(descriptor, length, path, {status.st_dev, status.st_ino, status.st_mtim});
}

ViewerLogFile::ViewerLogFile(ViewerLogFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)),
      length(other.length.load()),
      path(std::move(other.path)),
      identity(other.identity) {}

ViewerLogFile& ViewerLogFile::operator=(ViewerLogFile&& other) noexcept {
    std::swap(descriptor, other.descriptor);
    length = other.length.exchange(length);
    std::swap(path, other.path);
    std::swap(identity, other.identity);
    return *this;
}

bool ViewerLogFile::ReplacedAtPath() const {
    struct stat atPath {};
    if (stat(path.c_str(), &atPath) != 0) return true;
    return atPath.st_dev != identity.device || atPath.st_ino != identity.inode;
}

bool ViewerLogFile::BytesChanged() const {
    const auto now = StateNow();
    if (!now || now->size < length) return true;
    return now->size == length && !SameTime(now->modified, identity.modified);
}

std::optional<ViewerLogFile::State> ViewerLogFile::StateNow() const {
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0) return std::nullopt;
    return State{static_cast<uint64_t>(opened.st_size), opened.st_mtim};
}

void ViewerLogFile::Grow(const State& state) {
    length = state.size;
    identity.modified = state.modified;
}

ViewerLogFile::~ViewerLogFile() {
    if (descriptor >= 0) close(descriptor);
}

size_t ViewerLogFile::ReadAt(uint64_t offset, char* into, size_t size) const {
    const uint64_t end = length;
    if (offset >= end) return 0;
    return ReadAppended(offset, into, static_cast<size_t>(std::min<uint64_t>(size, end - offset)));
}

size_t ViewerLogFile::ReadAppended(uint64_t offset, char* into, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(descriptor, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

std::optional<std::string> ViewerLogFile::ReadLine(uint64_t offset) const {
    std::string bytes(kFirstLineRead, '\0');
    bytes.resize(ReadAt(offset, bytes.data(), bytes.size()));
    size_t end = FindLineEnd(bytes, 0);
    if (end == std::string::npos && bytes.size() == kFirstLineRead) {
        // A longer line: its end lies within the longest line and its CR LF, or it is no row.
        bytes.resize(kLongestLogLine + 2);
        bytes.resize(kFirstLineRead + ReadAt(offset + kFirstLineRead, bytes.data() + kFirstLineRead,
                                             bytes.size() - kFirstLineRead));
        end = FindLineEnd(bytes, 0, kFirstLineRead);
    }
    if (end == std::string::npos) return std::nullopt;
    bytes.resize(end);
    return bytes;
}
