// A syslog stream from anyone on the network: no line is empty or longer than the limit, and
// how the bytes arrive (whole, or in pieces the first bytes choose) changes none of the lines
// nor the counts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzRequire.h"
#include "core/syslog/StreamFramer.h"

namespace {

struct Framed {
    std::vector<std::string> lines;
    uint64_t cut = 0;
    uint64_t broken = 0;
    bool operator==(const Framed&) const = default;
};

Framed Frame(std::string_view stream, std::string_view pieceSizes) {
    StreamFramer framer;
    Framed framed;
    const auto sink = [&](std::string_view line) {
        FUZZ_REQUIRE(!line.empty() && line.size() <= StreamFramer::kLongestFrame);
        framed.lines.emplace_back(line);
    };
    size_t next = 0;
    while (!stream.empty()) {
        const size_t piece =
            pieceSizes.empty()
                ? stream.size()
                : static_cast<unsigned char>(pieceSizes[next++ % pieceSizes.size()]) + 1;
        framer.Feed(stream.substr(0, piece), sink);
        stream.remove_prefix(std::min(piece, stream.size()));
    }
    framer.Finish(sink);
    framed.cut = framer.Cut();
    framed.broken = framer.Broken();
    return framed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view pieces = input.substr(0, 4);
    const std::string_view stream = input.substr(4);
    FUZZ_REQUIRE(Frame(stream, pieces) == Frame(stream, {}));
    return 0;
}
