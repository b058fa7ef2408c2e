#include "gui/dialogs/FieldLabel.h"

#include <QLabel>

#include "core/text/FieldName.h"

void SetFieldLabel(QLabel& label, const QString& text) {
    label.setText(text);
    // The colon that ends a label is read out needlessly before the field's own text.
    label.buddy()->setAccessibleName(QString::fromStdString(FieldNameOfLabel(text.toStdString())));
}
