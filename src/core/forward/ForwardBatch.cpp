/*
 * Packs lines back to back into one string, each behind a header whose two lengths are what
 * ForEach() steps by.
 */
#include "core/forward/ForwardBatch.h"

void ForwardBatch::Add(std::string_view line, std::string_view address, int64_t receivedMs) {
    const Header header{static_cast<uint32_t>(line.size()), static_cast<uint32_t>(address.size()),
                        receivedMs};
    buffer.append(reinterpret_cast<const char*>(&header), sizeof header);
    buffer.append(line);
    buffer.append(address);
    ++count;
}

void ForwardBatch::Clear() {
    // Ends the life of the views ForEach() handed out.
    buffer.clear();
    count = 0;
}
