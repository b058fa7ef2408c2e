#include "widgets/ViewerTableModel.h"

#include <climits>
#include <utility>

#include "widgets/LanguageText.h"

namespace {

constexpr int kColumnCount = 3;
constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

ViewerTableModel::ViewerTableModel(LogCategory tab, const QAbstractItemModel& titles,
                                   QObject* parent)
    : QAbstractTableModel(parent), tab(tab), titles(titles) {
    connect(&titles, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

void ViewerTableModel::AddRowsAbove(std::shared_ptr<const ViewerFileIndex> file) {
    const size_t count = file->RowCount(tab);
    // A view counts rows in an int; rows beyond that could not be shown. Two billion rows
    // would take many files of the largest size the viewer reads.
    if (count == 0 || count > static_cast<size_t>(INT_MAX - rows)) return;
    const int added = static_cast<int>(count);
    beginInsertRows(QModelIndex(), 0, added - 1);
    loads.push_back({std::move(file), added});
    rows += added;
    endInsertRows();
}

int ViewerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows;
}

int ViewerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

const ViewerRow& ViewerTableModel::RowAt(int row) const {
    // Loads are few: walking them from the top is quicker than keeping sums.
    auto load = loads.rbegin();
    for (; row >= load->rows; ++load) row -= load->rows;
    const auto fileRow = static_cast<size_t>(row);
    if (lastRead.file != load->file.get() || lastRead.row != fileRow) {
        lastRead = {load->file.get(), fileRow, load->file->Row(tab, fileRow)};
    }
    return lastRead.texts;
}

QVariant ViewerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows || index.column() >= kColumnCount) return {};
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    // The tooltip shows a text the column cuts; built, like the text, only when asked for.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const ViewerRow& row = RowAt(index.row());
    return LogColumnText(index.column(), row.time, row.host, row.text);
}

QVariant ViewerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return titles.headerData(section, orientation, role);
}
