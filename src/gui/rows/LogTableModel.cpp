#include "gui/rows/LogTableModel.h"

#include <algorithm>
#include <utility>

#include "gui/rows/LiveRowsSnapshot.h"

namespace {

// Under steady traffic the view is told at most this often: each telling repaints the
// visible rows, and laying out their text costs far more than filing the lines behind them.
// Ten times a second still reads as live.
constexpr qint64 kFlushSpacingMs = 100;
// Ghosts that no view shows are let go once this many wait, so that a filter that shows few
// rows of a long burst keeps memory near the list's limit.
constexpr int kMostGhosts = 4096;

}  // namespace

LogTableModel::LogTableModel(QObject* parent) : LogRowsModel(parent) {
    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &LogTableModel::Flush);
}

void LogTableModel::InsertTop(const SyslogEntryView& entry) {
    rows.PushFront(entry);
    ++newest;
    if (Shows(rows.front())) {
        shown.push_front(newest);
        ++pendingShown;
    }
    countsChanged = true;
    ScheduleFlush();
}

int LogTableModel::Count() const {
    return static_cast<int>(rows.size()) - ghosts;
}

void LogTableModel::DeleteRow(int index) {
    const int count = Count();
    if (index < 0 || index >= count) return;
    countsChanged = true;
    if (index == count - 1) return DeleteBottomRow();
    // Rare (the store only trims the bottom): the rows below change their numbers, so the
    // view reads the list again.
    RemoveGhosts();
    {
        const Telling telling(*this);
        beginResetModel();
        RemoveRow(static_cast<size_t>(index));
        ShowAgain();
        endResetModel();
    }
    emit CountsChanged();
}

void LogTableModel::RemoveRow(size_t index) {
    LogList without;
    for (size_t i = rows.size(); i-- > 0;) {
        if (i != index) without.PushFront(rows[i]);
    }
    rows = std::move(without);
}

void LogTableModel::DeleteBottomRow() {
    const RowNumber number = newest - (rows.size() - static_cast<size_t>(ghosts) - 1);
    const size_t place = shown.size() - static_cast<size_t>(shownGhosts);
    const bool isShown = place > 0 && shown[place - 1] == number;
    if (isShown && static_cast<int>(place) <= pendingShown) {
        // All the rows the view knows are deleted already and this one it was never told
        // of. Letting the ghosts go now puts it at the back, so a burst longer than the
        // limit trims in constant time and memory stays bounded by the limit.
        RemoveGhosts();
        rows.PopBack();
        shown.pop_back();
        --pendingShown;
        return;
    }
    ++ghosts;
    if (isShown) ++shownGhosts;
    if (shownGhosts == 0 && ghosts >= kMostGhosts) DropGhostRows();
    ScheduleFlush();
}

void LogTableModel::DeleteAll() {
    // The view never saw the pending rows: they go without a word.
    const int known = KnownShown();
    {
        const Telling telling(*this);
        if (known > 0) beginRemoveRows(QModelIndex(), 0, known - 1);
        rows.clear();
        shown.clear();
        ghosts = shownGhosts = pendingShown = 0;
        if (known > 0) endRemoveRows();
    }
    emit CountsChanged();
}

void LogTableModel::Enable(bool enabled) {
    // The store disables the view around a refill; enabled again, it must show the result.
    Flush();
    if (view) view->setEnabled(enabled);
}

void LogTableModel::Flush() {
    flushTimer.stop();
    if (ghosts > 0 || (pendingShown > 0 && !held)) sinceFlush.start();
    RemoveGhosts();
    AnnounceInsertedRows();
    if (std::exchange(countsChanged, false)) emit CountsChanged();
}

void LogTableModel::ScheduleFlush() {
    if (flushTimer.isActive()) return;
    // A line after a quiet spell shows at once; a stream of them, in steps.
    const qint64 since = sinceFlush.isValid() ? sinceFlush.elapsed() : kFlushSpacingMs;
    flushTimer.start(static_cast<int>(std::max<qint64>(0, kFlushSpacingMs - since)));
}

void LogTableModel::RemoveGhosts() {
    if (shownGhosts == 0) return DropGhostRows();
    const int known = KnownShown();
    const Telling telling(*this);
    beginRemoveRows(QModelIndex(), known - shownGhosts, known - 1);
    shown.erase(shown.end() - shownGhosts, shown.end());
    shownGhosts = 0;
    DropGhostRows();
    endRemoveRows();
}

void LogTableModel::DropGhostRows() {
    for (; ghosts > 0; --ghosts) rows.PopBack();
}

void LogTableModel::AnnounceInsertedRows() {
    if (pendingShown == 0 || held) return;
    const Telling telling(*this);
    beginInsertRows(QModelIndex(), 0, pendingShown - 1);
    pendingShown = 0;
    endInsertRows();
}

void LogTableModel::SetFilter(const RowFilter& rowFilter) {
    filter = rowFilter;
    RemoveGhosts();
    {
        const Telling telling(*this);
        beginResetModel();
        ShowAgain();
        endResetModel();
    }
    emit CountsChanged();
    emit FilterApplied();
}

void LogTableModel::ShowAgain() {
    shown.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (Shows(rows[i])) shown.push_back(newest - i);
    }
    pendingShown = 0;
}

void LogTableModel::SetHeld(bool hold) {
    if (held == hold) return;
    held = hold;
    // Let go while the view is being told of a change (its selection went with the rows it
    // removed, say), the waiting rows come in once that telling is over: the change that
    // is being told still counts on them waiting.
    if (!held && telling) {
        flushTimer.start(0);
    } else if (!held) {
        Flush();
    }
    emit CountsChanged();
}

LogRowsModel::RowFields LogTableModel::FieldsOf(const SyslogEntryView& row) {
    return {row.time,
            row.host,
            row.text,
            row.severity,
            row.receivedMs > 0 ? row.receivedMs : kNoArrival,
            row.stamp};
}

LogRowsModel::RowFields LogTableModel::Fields(int row) const {
    return FieldsOf(ViewRow(row));
}

std::unique_ptr<RowsSnapshot> LogTableModel::Snapshot(const std::vector<RowRange>& ranges) const {
    return std::make_unique<LiveRowsSnapshot>(*this, ranges);
}

std::optional<LogRowsModel::RowFields> LogTableModel::FieldsNumbered(uint64_t number) const {
    if (number > newest || newest - number >= rows.size()) return std::nullopt;
    return FieldsOf(RowNumbered(number));
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : KnownShown();
}
