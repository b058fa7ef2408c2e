/*
 * Keeps the handle, length and identity of an open log file together and answers reads and change
 * checks from them. ReadLine() goes through ReadAt(), which clips to the length before it hands on
 * to ReadAppended(). BytesChanged() holds StateNow() against the length and time that Grow() moves
 * on.
 */
#include "core/viewer/ViewerLogFile.h"

#include <algorithm>
#include <utility>

#include "core/viewer/LogLineCutting.h"

namespace {

// Enough for most lines in one read.
constexpr size_t kFirstLineRead = 512;

}  // namespace

ViewerLogFile::ViewerLogFile(ViewerLogFile&& other) noexcept
    : handle(std::exchange(other.handle, kNoHandle)),
      length(other.length.load()),
      path(std::move(other.path)),
      identity(other.identity) {}

// Swapping leaves this object's former handle with `other`, whose destructor closes it.
ViewerLogFile& ViewerLogFile::operator=(ViewerLogFile&& other) noexcept {
    std::swap(handle, other.handle);
    length = other.length.exchange(length);
    std::swap(path, other.path);
    std::swap(identity, other.identity);
    return *this;
}

ViewerLogFile::~ViewerLogFile() {
    if (handle != kNoHandle) Close(handle);
}

bool ViewerLogFile::BytesChanged() const {
    const auto now = StateNow();
    if (!now || now->size < length) return true;
    // From 1000 bytes to 1200 is no change, whatever the time; still 1000 with a new time is one.
    return now->size == length && now->modified != identity.modified;
}

void ViewerLogFile::Grow(const State& state) {
    length = state.size;
    identity.modified = state.modified;
}

size_t ViewerLogFile::ReadAt(uint64_t offset, char* into, size_t size) const {
    // Loaded once, so that test and subtraction agree while Grow() runs; at length 1000, 512 bytes
    // wanted at 900 become 100.
    const uint64_t end = length;
    if (offset >= end) return 0;
    return ReadAppended(offset, into, static_cast<size_t>(std::min<uint64_t>(size, end - offset)));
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
