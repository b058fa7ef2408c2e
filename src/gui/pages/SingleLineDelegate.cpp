/*
 * Lets the base class fill the option, then removes every line feed from its text.
 */
#include "gui/pages/SingleLineDelegate.h"

void SingleLineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    GridLineDelegate::initStyleOption(option, index);
    option->text.remove(QLatin1Char('\n'));
}
