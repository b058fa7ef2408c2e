#pragma once

#include <memory>
#include <vector>

#include "core/find/MultiPatternScan.h"

struct hs_database;
struct hs_scratch;

// Many patterns in one pass, on Vectorscan's compiled pattern sets. It takes the patterns it
// looks for exactly as the single matchers do over printable ASCII: ASCII pieces, regardless
// of case, and ASCII expressions it can compile; the rest are left to their own matchers.
class PatternSetScan : public IMultiPatternScan {
  public:
    // Null when it takes none of the patterns.
    static std::unique_ptr<IMultiPatternScan> Make(const std::vector<ScanPattern>& patterns);
    ~PatternSetScan() override;

    bool Takes(size_t index) const override { return taken[index]; }
    void Scan(std::string_view text, std::vector<uint32_t>& found) const override;

  private:
    PatternSetScan(std::vector<bool> taken, hs_database* database, hs_scratch* scratch);

    std::vector<bool> taken;
    hs_database* database;
    hs_scratch* scratch;  // one thread at a time
};
