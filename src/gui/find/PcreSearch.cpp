#include "gui/find/PcreSearch.h"

namespace {

// The JIT's stack starts small and grows for expressions that backtrack deeply.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMost = 1024 * 1024;

}  // namespace

PcreSearch::PcreSearch()
    // Only where the whole match lies is asked for: one pair of places is enough.
    : matchData(pcre2_match_data_create(1, nullptr)),
      matchContext(pcre2_match_context_create(nullptr)),
      jitStack(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr)) {
    if (matchContext && jitStack) pcre2_jit_stack_assign(matchContext, nullptr, jitStack);
}

PcreSearch::~PcreSearch() {
    pcre2_jit_stack_free(jitStack);
    pcre2_match_context_free(matchContext);
    pcre2_match_data_free(matchData);
}

std::optional<TextMatch> PcreSearch::Find(const PcreExpression& expression, std::string_view text,
                                          size_t from, uint32_t options) {
    if (!matchData) return std::nullopt;
    // An empty view may have no bytes at all, which PCRE2 would take for no subject.
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
    const int found = expression.IsJitCompiled()
                          ? pcre2_jit_match(expression.Code(), subject, text.size(), from, options,
                                            matchData, matchContext)
                          : pcre2_match(expression.Code(), subject, text.size(), from, options,
                                        matchData, matchContext);
    if (found < 0) return std::nullopt;
    const PCRE2_SIZE* places = pcre2_get_ovector_pointer(matchData);
    return TextMatch{places[0], places[1]};
}
