#pragma once

#include <QHeaderView>

// The rows' header of a report list: hidden, and deaf to the model. A header that followed
// the model would keep a record for every row; the list places its rows by their number.
class RowlessHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit RowlessHeader(QWidget* parent = nullptr);

    // Both are ignored: the header never has a section.
    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;
};
