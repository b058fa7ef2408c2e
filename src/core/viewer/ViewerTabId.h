#pragma once

#include <cstddef>

#include "core/types/LogCategory.h"

// The viewer's tabs: one for each log category, in the order of LogCategory, then the tab of
// every entry the others show, interleaved as in the file.
constexpr size_t kViewerTabCount = kLogCategoryCount + 1;

// One of the viewer's tabs.
class ViewerTabId {
  public:
    // Implicit: most tabs are a category's.
    constexpr ViewerTabId(LogCategory category) : index(static_cast<size_t>(category)) {}
    // The tab at `index` in the order above.
    constexpr explicit ViewerTabId(size_t index) : index(index) {}

    static constexpr ViewerTabId AllEntries() { return ViewerTabId(size_t{kLogCategoryCount}); }

    constexpr size_t Index() const { return index; }

  private:
    size_t index;
};
