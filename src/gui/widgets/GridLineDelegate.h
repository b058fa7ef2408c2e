#pragma once

#include <QStyledItemDelegate>

// Draws each cell as usual, then its right and bottom edges as grid lines, so that a tree
// view over a flat model reads like a report list with a grid.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
