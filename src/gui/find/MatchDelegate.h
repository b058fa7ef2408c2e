#pragma once

#include <QColor>
#include <QPalette>

#include <memory>

#include "core/find/TextMatcher.h"
#include "gui/widgets/GridLineDelegate.h"

// Draws the cells of a log list with its grid, marking where each cell's text holds the
// pattern being looked for. A cut text is marked in the part that shows.
class MatchDelegate : public GridLineDelegate {
    Q_OBJECT
  public:
    using GridLineDelegate::GridLineDelegate;

    // What to mark from now on; null marks nothing. The view is to be repainted.
    void SetPattern(std::shared_ptr<const ITextMatcher> pattern);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The background of a marked match: a yellow on a light base, a dark amber on a dark
    // one, under the text colour of an unselected row.
    static QColor MarkColor(const QPalette& palette);

  private:
    std::shared_ptr<const ITextMatcher> pattern;
};
