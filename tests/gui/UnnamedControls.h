#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

// The object names of the controls under `root` that a user can reach with the keyboard but
// that assistive tools would announce without a name.
inline QStringList UnnamedControls(const QWidget& root) {
    QStringList unnamed;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        if (control == nullptr || control->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << (widget->objectName().isEmpty()
                            ? QString::fromLatin1(widget->metaObject()->className())
                            : widget->objectName());
        }
    }
    return unnamed;
}
