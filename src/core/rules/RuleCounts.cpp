/*
 * Looks up match counts in a map keyed by rule index and router; a pair that was never added reads
 * as zero and gets no entry.
 */
#include "core/rules/RuleCounts.h"

uint64_t RuleCounts::Of(size_t rule, const std::string& router) const {
    const auto found = counts.find({rule, router});
    return found == counts.end() ? 0 : found->second;
}

std::vector<std::pair<size_t, uint64_t>> RuleCounts::OfRouter(const std::string& router) const {
    std::vector<std::pair<size_t, uint64_t>> found;
    for (const auto& [key, count] : counts) {
        if (key.second == router) found.emplace_back(key.first, count);
    }
    return found;
}
