#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

#include "store/LogCategory.h"
#include "viewer/ViewerFileIndex.h"
#include "viewer/ViewerRow.h"

// The rows of one log viewer tab: time, host and message of the entries of every file loaded
// so far, the last file's on top and each file's last entry first.
//
// It holds no texts, only the loaded files' indexes: a row's texts are read from its file
// when the view draws it. A load of any size goes in with one insert, so nothing here grows
// with the number of rows.
class ViewerTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The column titles are those of `titles`, the model the log page titles from the language
    // table; it must outlive this model.
    ViewerTableModel(LogCategory tab, const QAbstractItemModel& titles, QObject* parent = nullptr);

    // Shows the tab's entries of `file` above the rows already shown.
    void AddRowsAbove(std::shared_ptr<const ViewerFileIndex> file);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    struct Load {
        std::shared_ptr<const ViewerFileIndex> file;
        int rows;
    };

    // The texts of the row at `row`; the last row read is kept, since the view asks for each
    // of its cells in turn.
    const ViewerRow& RowAt(int row) const;

    LogCategory tab;
    const QAbstractItemModel& titles;
    // Oldest first; the rows of the last load are on top.
    std::vector<Load> loads;
    int rows = 0;

    struct ReadRow {
        const ViewerFileIndex* file = nullptr;
        size_t row = 0;
        ViewerRow texts;
    };
    mutable ReadRow lastRead;
};
