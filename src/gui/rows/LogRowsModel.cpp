/*
 * Answers a view's questions about log rows and searches them. Each row is read through Fields
 * when it is needed, and its texts, colours and tips are built at that moment rather than kept.
 * Selections become plain row ranges, and a search returns a row number, so neither hands out
 * model indexes.
 */
#include "gui/rows/LogRowsModel.h"

#include <algorithm>

#include <QColor>
#include <QDateTime>
#include <QGuiApplication>
#include <QPalette>

#include "gui/rows/SeverityStyle.h"
#include "gui/widgets/LanguageText.h"

namespace {

constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

// Where a line has the sender's full stamp, the times it shows name it.
QString LogRowsModel::StampTip(int column, const RowFields& row) const {
    const QString stamp = stampWords.arg(
        QString::fromLatin1(row.stamp.data(), static_cast<qsizetype>(row.stamp.size())));
    if (column == ReceivedColumn) return ArrivalText(row.receivedMs) + '\n' + stamp;
    return stamp;
}

QString LogRowsModel::ArrivalText(int64_t receivedMs) {
    // With the year that the router's own time lacks.
    if (receivedMs == kNoArrival) return {};
    return QDateTime::fromMSecsSinceEpoch(receivedMs)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void LogRowsModel::SetHeaders(const std::array<QString, kColumnCount>& titles) {
    headers = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int LogRowsModel::columnCount(const QModelIndex& parent) const {
    // A cell has no children, so a valid parent gets no columns.
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LogRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return headers[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    return {};
}

// Ranges are half-open: selected rows 2 to 4 become {2, 5}. Sorting by first row lets one pass
// merge them, since a range can then only touch or overlap the last one kept. {2, 5} and {5, 8}
// touch and become {2, 8}, so no row is listed twice.
std::vector<LogRowsModel::RowRange> LogRowsModel::RangesOf(const QItemSelection& selection) {
    std::vector<RowRange> ranges;
    for (const QItemSelectionRange& range : selection)
        ranges.push_back({range.top(), range.bottom() + 1});
    std::sort(ranges.begin(), ranges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RowRange> apart;
    for (const RowRange& range : ranges) {
        if (!apart.empty() && range.first <= apart.back().end) {
            apart.back().end = std::max(apart.back().end, range.end);
        } else {
            apart.push_back(range);
        }
    }
    return apart;
}

int LogRowsModel::FindMatch(int from, bool down, const ITextMatcher& pattern) const {
    const int rows = rowCount();
    const int step = down ? 1 : -1;
    // A start outside the list is moved to just before the first row to try: going down, -1 + 1
    // gives row 0; going up, rows - 1 gives the last.
    if (from < 0 || from >= rows) from = down ? -1 : rows;
    for (int k = 1; k <= rows; ++k) {
        // Wraps at both ends. C++ keeps the sign of a remainder, so rows is added before the
        // second one: up from row 0 of 5, -1 % 5 is -1, which becomes 4. A valid start row comes
        // round last, at k == rows. An empty list never enters the loop, so nothing is divided by
        // zero.
        const int row = ((from + k * step) % rows + rows) % rows;
        const RowFields fields = Fields(row);
        if (pattern.Matches(fields.text) || pattern.Matches(fields.host) ||
            pattern.Matches(fields.time)) {
            return row;
        }
    }
    return -1;
}

QVariant LogRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    // The tooltip shows a text the column cuts; built, like the text, only when asked for.
    const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    const bool background = role == Qt::BackgroundRole && highlighter;
    // Roles not served here leave before the row is read.
    if (!text && !background && role != SeverityRole && role != Qt::ForegroundRole) return {};
    const RowFields row = Fields(index.row());
    if (role == SeverityRole) return row.severity;
    if (background) {
        const std::optional<QColor> colour = highlighter(row);
        // An empty variant leaves the view its default colour.
        return colour ? QVariant(*colour) : QVariant();
    }
    if (role == Qt::ForegroundRole) {
        const QColor colour = SeverityStyle::Foreground(row.severity, QGuiApplication::palette());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    const int column = index.column();
    // Other columns, and rows without a stamp, fall through and show their cell text as the tip.
    if (role == Qt::ToolTipRole && !row.stamp.empty() &&
        (column == TimeColumn || column == ReceivedColumn)) {
        return StampTip(column, row);
    }
    switch (column) {
        case SeverityColumn:
            // A severity outside the name table gives an empty cell instead of an index out of
            // bounds.
            return row.severity >= 0 && row.severity < static_cast<int>(severityNames.size())
                       ? severityNames[static_cast<size_t>(row.severity)]
                       : QString();
        case ReceivedColumn:
            return ArrivalText(row.receivedMs);
        default:
            return LogColumnText(column, row.time, row.host, row.text);
    }
}
