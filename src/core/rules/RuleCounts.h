#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// How often each rule matched, per router, since the rules were last loaded.
class RuleCounts {
  public:
    void Add(size_t rule, const std::string& router) { ++counts[{rule, router}]; }
    uint64_t Of(size_t rule, const std::string& router) const;
    // The rules that matched the router's lines, with their counts, in rule order.
    std::vector<std::pair<size_t, uint64_t>> OfRouter(const std::string& router) const;
    // Every count, by rule and then router.
    const std::map<std::pair<size_t, std::string>, uint64_t>& All() const { return counts; }
    void Clear() { counts.clear(); }

  private:
    std::map<std::pair<size_t, std::string>, uint64_t> counts;
};
