#pragma once

#include <vector>

#include "core/viewer/ViewerShownRows.h"
#include "gui/rows/RowsSnapshot.h"

// Rows of a viewer tab for a worker: the files' row lists as they were, the texts read back
// from the files on the worker.
class ViewerTabSnapshot : public RowsSnapshot {
  public:
    ViewerTabSnapshot(ViewerShownRows rows, const std::vector<LogRowsModel::RowRange>& ranges);

    size_t Count() const override { return count; }
    bool Visit(const std::function<bool(const LogRowsModel::RowFields&)>& visit) const override;

  private:
    ViewerShownRows rows;
    std::vector<ViewerShownRows::Range> ranges;
    size_t count = 0;
};
