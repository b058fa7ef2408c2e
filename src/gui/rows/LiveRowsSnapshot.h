#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

#include "core/find/RowFilter.h"
#include "core/store/LogList.h"
#include "gui/rows/RowsSnapshot.h"

class LogTableModel;

// Rows of a live page for a worker. Their strings live in the page's list, which the store
// changes under traffic, so they are copied on the GUI thread, a few milliseconds' worth each
// turn of the event loop. Taking the snapshot notes only which rows it holds: the numbers of
// the first and last row of each range (rows keep their numbers) and the filter then shown.
// The oldest rows are copied first, since the store trims from that end; a row the store
// dropped before its copy came is left out.
class LiveRowsSnapshot : public RowsSnapshot {
  public:
    LiveRowsSnapshot(const LogTableModel& model, const std::vector<LogRowsModel::RowRange>& ranges);

    bool TakeShare() override;
    size_t Count() const override { return copied.size(); }
    bool Visit(const std::function<bool(const LogRowsModel::RowFields&)>& visit) const override;

  private:
    // Row numbers from `next` up to `newest`, still to be copied.
    struct Span {
        uint64_t next;
        uint64_t newest;
    };

    void CopyRow(uint64_t number);

    QPointer<const LogTableModel> model;
    RowFilter filter;
    // Oldest last, so that the next span to copy is at the back.
    std::vector<Span> spans;
    // Newest first, as compactly as the page holds them.
    LogList copied;
};
