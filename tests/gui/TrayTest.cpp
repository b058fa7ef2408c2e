/*
 * Checks the tray icon's menu, its commands and the hiding and restoring of a window by emitting
 * the icon's signals, so no real click is needed. Two subclasses replace the tray's answers about
 * the desktop: one claims a notification area, the other also leaves the menu to the host. Each
 * test builds its own tray and watches CommandSent or the menu's visibility. The last test takes
 * the plain class and is skipped where an area exists.
 */
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "gui/tray/CSystemTray.h"

namespace {

// QPixmap needs a running GUI application, so call this from within a test, not for a static
// object.
QIcon SomeIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}

// A desktop with a notification area, which the offscreen platform lacks.
class TrayWithArea : public CSystemTray {
  public:
    TrayWithArea() : CSystemTray(SomeIcon(), "Quolmar Syslog") {}
    bool Available() const override { return true; }
};

// A tray on Wayland, where the tray's host shows the menu.
class HostShowsMenu : public TrayWithArea {
  public:
    bool PlacesItsOwnMenu() const override { return false; }
};

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT

    static bool MenuShownOnRightClick(CSystemTray& tray) {
        // The visibility is read as soon as emit returns, so the tray has to show its menu without
        // blocking or waiting for the event loop.
        emit tray.activated(QSystemTrayIcon::Context);
        const bool shown = tray.Menu().isVisible();
        tray.Menu().hide();
        return shown;
    }

  private slots:
    void theMenuOffersAboutOpenExitWithOpenInBold() {
        TrayWithArea tray;
        QStringList items;
        for (QAction* action : tray.Menu().actions()) {
            items << (action->isSeparator() ? QString("-") : action->text());
        }
        QCOMPARE(items, QStringList({"About", "-", "Open", "-", "Exit"}));
        QAction* open = tray.Menu().actions().at(2);
        QCOMPARE(tray.Menu().defaultAction(), open);
        QVERIFY(open->font().bold());

        QSignalSpy commands(&tray, &CSystemTray::CommandSent);
        // Triggers all five entries, separators included; just the three real items may send a
        // command.
        for (QAction* action : tray.Menu().actions()) action->trigger();
        QCOMPARE(commands.size(), 3);
        QCOMPARE(commands.at(0).at(0).toInt(), CSystemTray::kAboutCommand);
        QCOMPARE(commands.at(1).at(0).toInt(), CSystemTray::kOpenCommand);
        QCOMPARE(commands.at(2).at(0).toInt(), CSystemTray::kExitCommand);
    }

    void theMenuShowsOnlyWhileTheWindowIsInTheTray() {
        TrayWithArea tray;
        tray.Install();
        // Were the menu given to the icon here, a right click could bring it up whatever the state
        // of the window.
        QVERIFY(!tray.contextMenu());
        QWidget window;
        window.show();
        QVERIFY(!MenuShownOnRightClick(tray));

        // Minimised before it is hidden, so restoring has to undo both: visible again and no
        // longer minimised.
        window.showMinimized();
        QVERIFY(tray.HideToTray(window));
        QVERIFY(!window.isVisible());
        QVERIFY(MenuShownOnRightClick(tray));

        QVERIFY(tray.RestoreFromTray(window));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(!MenuShownOnRightClick(tray));
        QVERIFY(!tray.RestoreFromTray(window));
    }

    // Nothing is placed by screen position where the platform refuses it: the host gets the
    // menu instead, and a right click leaves it to the host.
    void whereTheHostShowsTheMenuItIsHandedOver() {
        HostShowsMenu tray;
        // Still unset: the handover is the work of Install, not of the constructor.
        QVERIFY(!tray.contextMenu());
        tray.Install();
        QCOMPARE(tray.contextMenu(), &tray.Menu());
        QWidget window;
        window.showMinimized();
        QVERIFY(tray.HideToTray(window));
        QVERIFY(!MenuShownOnRightClick(tray));
        tray.hide();
    }

    void aDoubleClickSendsOpenWhetherHiddenOrNot() {
        TrayWithArea tray;
        QWidget window;
        QSignalSpy commands(&tray, &CSystemTray::CommandSent);
        emit tray.activated(QSystemTrayIcon::DoubleClick);
        tray.HideToTray(window);
        emit tray.activated(QSystemTrayIcon::DoubleClick);
        emit tray.activated(QSystemTrayIcon::MiddleClick);
        emit tray.activated(QSystemTrayIcon::Context);
        // One Open for each double-click, before and after hiding; the middle and right clicks add
        // none.
        QCOMPARE(commands.size(), 2);
        for (const QList<QVariant>& command : commands) {
            QCOMPARE(command.at(0).toInt(), CSystemTray::kOpenCommand);
        }
    }

    void aPlainClickSendsOpenOnLinuxTrays() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        QSKIP("these trays report double-clicks");
#endif
        TrayWithArea tray;
        QSignalSpy commands(&tray, &CSystemTray::CommandSent);
        emit tray.activated(QSystemTrayIcon::Trigger);
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.at(0).at(0).toInt(), CSystemTray::kOpenCommand);
    }

    void withoutANotificationAreaTheWindowStaysMinimised() {
        CSystemTray tray(SomeIcon(), "Quolmar Syslog");
        if (tray.Available()) QSKIP("this desktop has a notification area");
        QVERIFY(!tray.Install());
        QWidget window;
        window.showMinimized();
        // The refusal must leave the window as it was. Hidden without an icon, it would give the
        // user no way back to it.
        QVERIFY(!tray.HideToTray(window));
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.InTray());
        QVERIFY(!MenuShownOnRightClick(tray));
    }
};

QTEST_MAIN(TrayTest)
#include "TrayTest.moc"
