/*
 * Holds a report list's texts in memory and hands them to views as plain display strings. Each
 * change is wrapped in the begin and end calls Qt asks for, or followed by dataChanged, so that
 * attached views stay in step with the deque.
 */
#include "gui/rows/TextTableModel.h"

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A reset, because the number of titles sets columnCount() and views must read the columns again.
void TextTableModel::SetHeaders(const QStringList& titles) {
    beginResetModel();
    headers = titles;
    endResetModel();
}

void TextTableModel::InsertTop(const QStringList& texts) {
    beginInsertRows(QModelIndex(), 0, 0);
    rows.push_front(texts);
    endInsertRows();
}

// A row number outside the list is ignored.
void TextTableModel::ReplaceRow(int row, const QStringList& texts) {
    if (row < 0 || row >= rowCount()) return;
    rows[static_cast<size_t>(row)] = texts;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The texts are moved out of the vector, not copied, between the reset calls.
void TextTableModel::SetRows(std::vector<QStringList> topFirst) {
    beginResetModel();
    rows.assign(std::make_move_iterator(topFirst.begin()), std::make_move_iterator(topFirst.end()));
    endResetModel();
}

void TextTableModel::Clear() {
    SetRows({});
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // A row may carry fewer texts than there are columns; the rest are empty.
    return rows[static_cast<size_t>(index.row())].value(index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return headers.value(section);
}
