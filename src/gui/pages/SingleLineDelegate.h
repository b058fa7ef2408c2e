#pragma once

#include "gui/widgets/GridLineDelegate.h"

// Draws each cell of a report list on one line, with the list's grid. A text may end in a
// line break (the foreign column of the TCP list does); drawn as two lines it would make its
// row twice as high, or, the rows being uniform, push the text out of its cell.
class SingleLineDelegate : public GridLineDelegate {
    Q_OBJECT
  public:
    using GridLineDelegate::GridLineDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
