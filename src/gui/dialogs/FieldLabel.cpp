#include "dialogs/FieldLabel.h"

#include <QLabel>
#include <QRegularExpression>

void SetFieldLabel(QLabel& label, const QString& text) {
    label.setText(text);
    // The colon that ends a label is read out needlessly before the field's own text.
    static const QRegularExpression trailingColon(QStringLiteral("\\s*:\\s*$"));
    label.buddy()->setAccessibleName(QString(text).remove(trailingColon));
}
