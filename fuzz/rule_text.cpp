// A rule as an administrator wrote it into the settings file: what reads as a rule is written
// back into a text that reads as the same rule, and a text that does not read names a reason.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "core/rules/RuleText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RuleText::Reading reading = RuleText::Read(text);
    if (!reading.rule) {
        FUZZ_REQUIRE(reading.problem != RuleText::Problem::None);
        return 0;
    }
    const RuleText::Reading again = RuleText::Read(RuleText::Write(*reading.rule));
    FUZZ_REQUIRE(again.rule && *again.rule == *reading.rule);
    return 0;
}
