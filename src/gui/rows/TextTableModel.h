#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <deque>
#include <vector>

// The rows of a report list on the network pages, each a text per column. Rows come either
// one at a time at the top, newest first, or all at once when a list is rebuilt.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TextTableModel(QObject* parent = nullptr);

    // The column titles; their number is the number of columns.
    void SetHeaders(const QStringList& titles);

    void InsertTop(const QStringList& texts);
    void ReplaceRow(int row, const QStringList& texts);
    // Replaces every row; `topFirst` is in the order shown.
    void SetRows(std::vector<QStringList> topFirst);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QStringList headers;
    std::deque<QStringList> rows;
};
