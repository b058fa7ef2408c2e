// A router's status report: every value read is a piece of the report that ends where its
// terminator stands, a report of one kind leaves the values of the other kind as they were,
// and text added after the report (without a bracket, so that it starts no section) changes
// no value that the report alone gave.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzRequire.h"
#include "core/store/StatusParser.h"

namespace {

constexpr std::string_view kSuffix = " Tx=1 Rx=2 BBandIp=3 ModelName=4 Style=60 SNR=5 ";

// The texts of a report's kind, each with the byte that ends it in the report.
std::vector<std::pair<const std::string*, char>> TextsOf(const RouterStatus& status,
                                                         StatusKind kind) {
    if (kind == StatusKind::Adsl) {
        const AdslStatus& adsl = status.adsl;
        return {{&adsl.mode, ' '},      {&adsl.state, ' '},     {&adsl.upSpeed, ' '},
                {&adsl.downSpeed, ' '}, {&adsl.snrMargin, ' '}, {&adsl.loopAtten, ' '}};
    }
    const WanStatus& wan = status.wan;
    return {{&status.lan.txPackets, ' '},
            {&status.lan.rxPackets, ' '},
            {&wan.ipAddress, ' '},
            {&wan.gatewayIp, ' '},
            {&wan.mode, ' '},
            {&wan.txPackets, ' '},
            {&wan.rxPackets, ' '},
            {&wan.txRate, ' '},
            {&wan.rxRate, ' '},
            {&status.modelName, ']'}};
}

void CheckValuesArePieces(std::string_view text, const RouterStatus& status, StatusKind kind) {
    for (const auto& [value, terminator] : TextsOf(status, kind)) {
        if (value->empty()) continue;
        FUZZ_REQUIRE(value->find(terminator) == std::string::npos);
        FUZZ_REQUIRE(text.find(*value + terminator) != std::string_view::npos);
    }
}

// A report parsed over the values of an earlier one changes only its own kind's values.
void CheckOtherKindKept(std::string_view text, StatusKind kind) {
    const RouterStatus before = RouterStatus::Placeholder();
    RouterStatus status = before;
    FUZZ_REQUIRE(ParseStatusText(text, status) == kind);
    FUZZ_REQUIRE(status.adsl.present == 0 || status.adsl.present == 1);
    if (kind == StatusKind::Adsl) {
        FUZZ_REQUIRE(status.lan == before.lan && status.wan == before.wan &&
                     status.modelName == before.modelName && status.adsl.present == 1);
    } else {
        AdslStatus adsl = status.adsl;
        adsl.present = before.adsl.present;
        FUZZ_REQUIRE(adsl == before.adsl);
    }
}

void CheckLongerReport(std::string_view text, const RouterStatus& status, StatusKind kind) {
    RouterStatus longer;
    FUZZ_REQUIRE(ParseStatusText(std::string(text) + std::string(kSuffix), longer) == kind);
    const auto shortTexts = TextsOf(status, kind);
    const auto longTexts = TextsOf(longer, kind);
    for (size_t i = 0; i < shortTexts.size(); ++i) {
        const std::string& alone = *shortTexts[i].first;
        FUZZ_REQUIRE(alone.empty() || alone == *longTexts[i].first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RouterStatus status;
    const StatusKind kind = ParseStatusText(text, status);
    FUZZ_REQUIRE((kind == StatusKind::Adsl) ==
                 (text.find("ADSL_Status:[") != std::string_view::npos));
    CheckValuesArePieces(text, status, kind);
    CheckOtherKindKept(text, kind);
    CheckLongerReport(text, status, kind);
    return 0;
}
