#include "widgets/LogTableModel.h"

#include <algorithm>

#include "widgets/LanguageText.h"

namespace {

constexpr int kColumnCount = 3;
constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;
// Under steady traffic the view is told at most this often: each telling repaints the
// visible rows, and laying out their text costs far more than filing the lines behind them.
// Ten times a second still reads as live.
constexpr qint64 kFlushSpacingMs = 100;

}  // namespace

LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {
    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &LogTableModel::Flush);
}

void LogTableModel::SetHeaders(const QString& time, const QString& host, const QString& message) {
    headers = {time, host, message};
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void LogTableModel::InsertTop(const std::string& time, const std::string& host,
                              const std::string& text) {
    spare.time.assign(time);
    spare.host.assign(host);
    spare.text.assign(text);
    rows.push_front(std::move(spare));
    ++pendingInserts;
    ScheduleFlush();
}

int LogTableModel::Count() const {
    return pendingInserts + LiveKnownRows();
}

void LogTableModel::DeleteRow(int index) {
    const int count = Count();
    if (index < 0 || index >= count) return;
    if (index < count - 1) {
        // Rare (the store only trims the bottom): with everything told, view row and
        // deque index are the same.
        Flush();
        beginRemoveRows(QModelIndex(), index, index);
        rows.erase(rows.begin() + index);
        --knownRows;
        endRemoveRows();
    } else if (LiveKnownRows() > 0) {
        // The view still shows the row until the flush; only the count changes now.
        ++deletedKnownRows;
        ScheduleFlush();
    } else {
        DropLastPendingRow();
    }
}

void LogTableModel::DropLastPendingRow() {
    // All the rows the view knows are deleted already. Taking them away now puts the pending
    // rows at the back of the deque, so a burst longer than the limit trims in constant time
    // and memory stays bounded by the limit.
    RemoveDeletedKnownRows();
    spare = std::move(rows.back());
    rows.pop_back();
    --pendingInserts;
}

void LogTableModel::DeleteAll() {
    // The view never saw the pending rows: they go without a word.
    rows.erase(rows.begin(), rows.begin() + pendingInserts);
    pendingInserts = 0;
    if (knownRows == 0) return;
    beginRemoveRows(QModelIndex(), 0, knownRows - 1);
    rows.clear();
    knownRows = 0;
    deletedKnownRows = 0;
    endRemoveRows();
}

void LogTableModel::Enable(bool enabled) {
    // The store disables the view around a refill; enabled again, it must show the result.
    Flush();
    if (view) view->setEnabled(enabled);
}

void LogTableModel::Flush() {
    flushTimer.stop();
    if (pendingInserts == 0 && deletedKnownRows == 0) return;
    sinceFlush.start();
    RemoveDeletedKnownRows();
    AnnounceInsertedRows();
}

void LogTableModel::ScheduleFlush() {
    if (flushTimer.isActive()) return;
    // A line after a quiet spell shows at once; a stream of them, in steps.
    const qint64 since = sinceFlush.isValid() ? sinceFlush.elapsed() : kFlushSpacingMs;
    flushTimer.start(static_cast<int>(std::max<qint64>(0, kFlushSpacingMs - since)));
}

void LogTableModel::RemoveDeletedKnownRows() {
    if (deletedKnownRows == 0) return;
    beginRemoveRows(QModelIndex(), knownRows - deletedKnownRows, knownRows - 1);
    rows.erase(rows.end() - deletedKnownRows, rows.end());
    knownRows -= deletedKnownRows;
    deletedKnownRows = 0;
    endRemoveRows();
}

void LogTableModel::AnnounceInsertedRows() {
    if (pendingInserts == 0) return;
    beginInsertRows(QModelIndex(), 0, pendingInserts - 1);
    knownRows += pendingInserts;
    pendingInserts = 0;
    endInsertRows();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : knownRows;
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= knownRows || index.column() >= kColumnCount) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    // The tooltip shows a text the column cuts; built, like the text, only when asked for.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The view's rows sit below the rows it has not been told about yet.
    const Row& row = rows[static_cast<size_t>(pendingInserts + index.row())];
    return LogColumnText(index.column(), row.time, row.host, row.text);
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return headers[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    return {};
}
