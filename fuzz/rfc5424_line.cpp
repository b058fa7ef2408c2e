// A line in the newer syslog layout, from anyone on the network: every field read is a piece
// of the line, the instant is one a stamp can name, and more message after an accepted line
// leaves every field of its header as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "core/syslog/Rfc5424Line.h"

namespace {

bool Within(std::string_view piece, std::string_view line) {
    return piece.empty() || (piece.data() >= line.data() &&
                             piece.data() + piece.size() <= line.data() + line.size());
}

constexpr int64_t kYear10000Ms = 253'402'300'800'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Rfc5424Line> line = ReadRfc5424Line(text);
    if (!line) return 0;
    FUZZ_REQUIRE(line->pri >= 0 && line->pri <= 191);
    for (std::string_view field : {line->stamp, line->hostname, line->appName, line->procId,
                                   line->msgId, line->structuredData, line->message}) {
        FUZZ_REQUIRE(Within(field, text));
    }
    FUZZ_REQUIRE(!line->stampMs ||
                 (*line->stampMs > -kYear10000Ms && *line->stampMs < kYear10000Ms));
    FUZZ_REQUIRE(Rfc5424Text(*line).size() <= text.size() + 4);
    if (line->message.empty()) return 0;
    const std::string longer = std::string(text) + " more";
    const std::optional<Rfc5424Line> again = ReadRfc5424Line(longer);
    FUZZ_REQUIRE(again && again->pri == line->pri && again->stampMs == line->stampMs &&
                 again->hostname == line->hostname && again->appName == line->appName &&
                 again->structuredData == line->structuredData);
    return 0;
}
