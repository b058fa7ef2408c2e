#include "gui/rows/LiveRowsSnapshot.h"

#include <QElapsedTimer>

#include <algorithm>

#include "gui/rows/LogTableModel.h"

namespace {

// A share leaves the event loop its turn well within a frame.
constexpr qint64 kShareMs = 4;
// Rows copied between looks at the clock.
constexpr uint64_t kRowsBetweenClockLooks = 256;

}  // namespace

LiveRowsSnapshot::LiveRowsSnapshot(const LogTableModel& rows,
                                   const std::vector<LogRowsModel::RowRange>& ranges)
    : model(&rows), filter(rows.Filter()) {
    // Shown rows are newest first: a range's first row has the highest number.
    for (const LogRowsModel::RowRange& range : ranges) {
        const int first = std::max(range.first, 0);
        const int end = std::min(range.end, rows.rowCount());
        if (first < end)
            spans.push_back({rows.ShownRowNumber(end - 1), rows.ShownRowNumber(first)});
    }
}

bool LiveRowsSnapshot::TakeShare() {
    QElapsedTimer share;
    share.start();
    uint64_t copiedNow = 0;
    while (!spans.empty() && model) {
        Span& span = spans.back();
        while (span.next <= span.newest) {
            CopyRow(span.next++);
            if (++copiedNow % kRowsBetweenClockLooks == 0 && share.elapsed() >= kShareMs) {
                return false;
            }
        }
        spans.pop_back();
    }
    spans.clear();
    return true;
}

void LiveRowsSnapshot::CopyRow(uint64_t number) {
    // Between the range's ends, the rows shown are those the filter lets through.
    const auto fields = model->FieldsNumbered(number);
    if (!fields || !filter.Shows(fields->time, fields->host, fields->text)) return;
    SyslogEntryView row;
    row.time = fields->time;
    row.host = fields->host;
    row.text = fields->text;
    row.severity = fields->severity;
    row.receivedMs = fields->receivedMs;
    copied.PushFront(row);
}

bool LiveRowsSnapshot::Visit(
    const std::function<bool(const LogRowsModel::RowFields&)>& visit) const {
    for (const SyslogEntryView row : copied) {
        if (!visit({row.time, row.host, row.text, row.severity, row.receivedMs})) return false;
    }
    return true;
}
