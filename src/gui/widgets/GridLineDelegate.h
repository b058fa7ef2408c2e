#pragma once

#include <QStyledItemDelegate>

// Draws each cell as usual, then its right and bottom edges as grid lines, so that a report
// list, which draws no grid of its own, reads like a table. A cell whose text is cut
// shows it whole in its tooltip; a cell that shows all of it has none.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  protected:
    // The cell's right and bottom edges, over what is drawn in it.
    void PaintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const;
};
