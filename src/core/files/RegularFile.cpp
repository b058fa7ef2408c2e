#include "core/files/RegularFile.h"

#include <algorithm>

FileReadResult ReadOpenedFile(uint64_t reportedSize, size_t maxBytes,
                              const std::function<int64_t(char* into, size_t size)>& readChunk) {
    if (reportedSize > maxBytes) return {FileReadStatus::TooLarge, {}};
    FileReadResult result{FileReadStatus::Read, {}};
    char chunk[16384];
    for (;;) {
        // One byte past the limit tells a file that grew over it from one that ends there.
        const size_t want = std::min(sizeof chunk, maxBytes + 1 - result.bytes.size());
        const int64_t count = readChunk(chunk, want);
        if (count < 0) return {FileReadStatus::Failed, {}, static_cast<int>(-count)};
        if (count == 0) return result;
        result.bytes.append(chunk, static_cast<size_t>(count));
        if (result.bytes.size() > maxBytes) return {FileReadStatus::TooLarge, {}};
    }
}
