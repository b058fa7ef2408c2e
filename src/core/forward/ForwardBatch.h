#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Accepted lines on their way to the forwarding thread, packed into one buffer: each the
// line's bytes as received (after any relay prefix), the router's dotted address and the
// time the monitor received it.
class ForwardBatch {
  public:
    struct Line {
        std::string_view bytes;
        std::string_view address;
        int64_t receivedMs;
    };

    void Add(std::string_view line, std::string_view address, int64_t receivedMs);
    size_t Count() const { return count; }
    bool Empty() const { return count == 0; }
    size_t Bytes() const { return buffer.size(); }
    // Calls `visit(const Line&)` for each line in the order they were added.
    template <typename Visit>
    void ForEach(Visit&& visit) const;
    void Clear();

  private:
    // Each line is packed as this header, then the line's bytes, then the address.
    struct Header {
        uint32_t lineBytes;
        uint32_t addressBytes;
        int64_t receivedMs;
    };

    std::string buffer;
    size_t count = 0;
};

template <typename Visit>
void ForwardBatch::ForEach(Visit&& visit) const {
    size_t at = 0;
    while (at < buffer.size()) {
        Header header;
        std::memcpy(&header, buffer.data() + at, sizeof header);
        at += sizeof header;
        const std::string_view bytes(buffer.data() + at, header.lineBytes);
        at += header.lineBytes;
        const std::string_view address(buffer.data() + at, header.addressBytes);
        at += header.addressBytes;
        visit(Line{bytes, address, header.receivedMs});
    }
}
