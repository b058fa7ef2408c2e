#pragma once

#include <QLatin1String>
#include <QWidget>

// The control under `root` with the object name `name`; a test cannot go on without it.
template <typename Widget>
Widget* ControlByName(const QWidget& root, const char* name) {
    Widget* widget = root.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
}
