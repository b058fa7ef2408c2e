#include "core/viewer/LogLineCutting.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsCrLfAt(std::string_view bytes, size_t at) {
    return bytes[at] == '\r' && bytes[at + 1] == '\n';
}

}  // namespace

size_t FindLineEnd(std::string_view bytes, size_t start, size_t searchFrom) {
    // The LF of the line's CR LF lies two bytes after the line's first byte at the earliest.
    size_t from = std::max(start + 2, searchFrom);
    while (from < bytes.size()) {
        const void* found = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
        if (found == nullptr) break;
        const size_t lf = static_cast<const char*>(found) - bytes.data();
        if (bytes[lf - 1] == '\r') return lf - 1;
        from = lf + 1;
    }
    return std::string_view::npos;
}

size_t FindSureLineStart(std::string_view bytes, size_t from) {
    for (size_t cr = from; cr + 2 < bytes.size(); ++cr) {
        if (IsCrLfAt(bytes, cr) && !IsCrLfAt(bytes, cr - 2)) return cr + 2;
    }
    return std::string_view::npos;
}
