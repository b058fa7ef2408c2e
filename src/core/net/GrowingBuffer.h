#pragma once

#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

// What a call fills into a caller's buffer, for the calls that say how large the buffer must be
// when it is too small. The size may grow again before the next try, as adapters or sockets
// come and go, so a few tries are made. An empty buffer when there is nothing to tell; nothing
// when the call fails.
template <typename Call>
std::optional<std::vector<uint64_t>> FillGrowingBuffer(ULONG firstBytes, Call call) {
    constexpr int kTries = 4;
    std::vector<uint64_t> buffer;  // 64-bit units, aligned for the structures filled in
    ULONG bytes = firstBytes;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        buffer.assign(bytes / sizeof(uint64_t) + 1, 0);
        bytes = static_cast<ULONG>(buffer.size() * sizeof(uint64_t));
        const ULONG result = call(buffer.data(), &bytes);
        if (result == ERROR_SUCCESS) {
            return buffer;
        }
        if (result == ERROR_NO_DATA) {
            return std::vector<uint64_t>();
        }
        if (result != ERROR_BUFFER_OVERFLOW && result != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

#endif
