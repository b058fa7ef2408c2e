#include "viewer/ViewerLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "viewer/LogLineCutting.h"

namespace {

constexpr uint64_t kLengthLimit = uint64_t{1} << 32;
// Enough for most lines in one read.
constexpr size_t kFirstLineRead = 512;

}  // namespace

std::variant<ViewerLogFile, ViewerLogFile::OpenError> ViewerLogFile::Open(
    const std::filesystem::path& path) {
    // Not blocking: a named pipe would otherwise wait here for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return OpenError::CannotOpen;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return OpenError::CannotOpen;
    }
    const auto length = static_cast<uint64_t>(status.st_size);
    if (length >= kLengthLimit) {
        close(descriptor);
        return OpenError::TooLarge;
    }
    return ViewerLogFile(descriptor, length);
}

ViewerLogFile::ViewerLogFile(ViewerLogFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), length(other.length) {}

ViewerLogFile& ViewerLogFile::operator=(ViewerLogFile&& other) noexcept {
    std::swap(descriptor, other.descriptor);
    std::swap(length, other.length);
    return *this;
}

ViewerLogFile::~ViewerLogFile() {
    if (descriptor >= 0) close(descriptor);
}

size_t ViewerLogFile::ReadAt(uint64_t offset, char* into, size_t size) const {
    if (offset >= length) return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, length - offset));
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
    std::string bytes;
    size_t searched = 0;
    for (size_t want = kFirstLineRead; offset + bytes.size() < length; want *= 2) {
        const size_t had = bytes.size();
        bytes.resize(had + want);
        bytes.resize(had + ReadAt(offset + had, bytes.data() + had, want));
        const size_t end = FindLineEnd(bytes, 0, searched);
        if (end != std::string::npos) {
            bytes.resize(end);
            return bytes;
        }
        if (bytes.size() == had) break;
        searched = bytes.size();
    }
    return std::nullopt;
}
