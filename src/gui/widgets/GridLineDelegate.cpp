/*
 * Lets the base class paint a cell, adds two grid lines over the result, and holds back the
 * tooltip where the cell's size hint fits its width.
 */
#include "gui/widgets/GridLineDelegate.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    PaintGridLines(painter, option);
}

void GridLineDelegate::PaintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const {
    // The colour a table view would use, so the grid matches the style.
    const QStyle* style = option.widget ? option.widget->style() : nullptr;
    const QColor grid = style ? QColor::fromRgba(static_cast<QRgb>(style->styleHint(
                                    QStyle::SH_Table_GridLineColor, &option, option.widget)))
                              : option.palette.color(QPalette::Mid);
    // Keeps the grid pen from staying set on the caller's painter.
    painter->save();
    painter->setPen(grid);
    const QRect& r = option.rect;
    // A QRect's right and bottom edges lie inside it: a cell at x 0 with width 100 gets its line
    // at x 99, clear of its neighbour.
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

bool GridLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool cut = sizeHint(option, index).width() > option.rect.width();
    if (event->type() == QEvent::ToolTip && !cut) {
        // Takes down a tip still up from another cell; returning true ends the event here.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
