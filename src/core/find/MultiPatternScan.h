#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A pattern for a multi-pattern scan, as the user typed it (UTF-8): a piece of text looked
// for regardless of case, or a regular expression.
struct ScanPattern {
    std::string pattern;
    bool regex = false;
};

// Looks for many patterns in one pass over a text, where one match per pattern would pass
// over it once each. A scan may leave patterns out that it cannot look for exactly as the
// single matchers do; those are matched one by one. Used by one thread at a time.
class IMultiPatternScan {
  public:
    virtual ~IMultiPatternScan() = default;

    // Whether pattern `index` is looked for by the scan.
    virtual bool Takes(size_t index) const = 0;
    // Appends the index of each pattern the scan takes that is in `text`, once each, in no
    // order. Only for texts of printable ASCII.
    virtual void Scan(std::string_view text, std::vector<uint32_t>& found) const = 0;
};

// Makes the scan of these patterns; null when there is nothing it could take.
using MultiPatternScanMaker =
    std::function<std::unique_ptr<IMultiPatternScan>(const std::vector<ScanPattern>& patterns)>;
