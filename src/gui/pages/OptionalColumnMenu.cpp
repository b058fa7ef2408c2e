/*
 * Builds a popup of tickable column titles and reports each toggle as a new set of bits.
 */
#include "gui/pages/OptionalColumnMenu.h"

#include <QAbstractItemModel>
#include <QMenu>

void ShowOptionalColumnMenu(QWidget& owner, const QAbstractItemModel& model,
                            const std::vector<std::pair<int, int>>& choices, int shown,
                            QPoint globalAt, const std::function<void(int shown)>& choose) {
    QMenu menu(&owner);
    menu.setObjectName(QStringLiteral("columnMenu"));
    for (const auto& [column, bit] : choices) {
        QAction* action = menu.addAction(model.headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked((shown & bit) != 0);
        // With shown 3, unticking bit 1 reports 2. Capturing choose by reference holds because
        // exec() returns only after the menu closes.
        QObject::connect(action, &QAction::toggled, &owner, [&choose, shown, bit = bit](bool on) {
            choose(on ? shown | bit : shown & ~bit);
        });
    }
    menu.exec(globalAt);
}
