#include "viewer/PieceBuffer.h"

#include <algorithm>

char* PieceBuffer::Reserve(size_t bytes, size_t kept) {
    if (bytes <= size) return data;
    // Once grown, the buffer is `grown` itself, whose growing keeps what it holds.
    if (grown.empty()) grown.assign(data, data + kept);
    grown.resize(std::max(bytes, size * 2));
    data = grown.data();
    size = grown.size();
    return data;
}
