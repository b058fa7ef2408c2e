/*
 * Nests a content widget in a scroll area that a margin-free layout stretches over the window.
 */
#include "gui/widgets/ScrollingContent.h"

#include <QScrollArea>
#include <QVBoxLayout>

QWidget* ScrollingContent(QWidget& window) {
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("scrollingContent"));
    area->setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus; the area only follows it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    // Installs itself on the window, which must not have a layout yet.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // Needs no parent: setWidget takes ownership.
    auto* content = new QWidget;
    area->setWidget(content);
    return content;
}
