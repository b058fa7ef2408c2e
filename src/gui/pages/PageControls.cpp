/*
 * Supplies labels without Qt's markup detection, and one shared empty language table built on
 * first use.
 */
#include "gui/pages/PageControls.h"

#include <QLabel>

#include "core/text/LanguageTable.h"

QLabel* NewPlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

const LanguageTable& NoLanguageTable() {
    static const LanguageTable empty;
    return empty;
}
