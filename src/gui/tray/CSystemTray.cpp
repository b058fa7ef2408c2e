#include "gui/tray/CSystemTray.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

namespace {

// Trays that speak the freedesktop status-notifier protocol, the usual ones on Linux, report
// a left click as an activation and never a double-click; there a plain click opens too.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr bool kClickOpens = false;
#else
constexpr bool kClickOpens = true;
#endif

}  // namespace

CSystemTray::CSystemTray(const QIcon& icon, const QString& tip, QObject* parent)
    : QSystemTrayIcon(icon, parent), menu(std::make_unique<QMenu>()) {
    setToolTip(tip);
    BuildMenu();
    connect(this, &QSystemTrayIcon::activated, this, &CSystemTray::OnActivated);
}

CSystemTray::~CSystemTray() = default;

void CSystemTray::BuildMenu() {
    // The items keep these words in every language.
    menu->addAction(QStringLiteral("About"), this, [this] { emit CommandSent(kAboutCommand); });
    menu->addSeparator();
    QAction* open =
        menu->addAction(QStringLiteral("Open"), this, [this] { emit CommandSent(kOpenCommand); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Exit"), this, [this] { emit CommandSent(kExitCommand); });
    // Bold whatever the style: the default item is what a double-click does.
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    menu->setDefaultAction(open);
}

bool CSystemTray::Available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool CSystemTray::PlacesItsOwnMenu() const {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

bool CSystemTray::Install() {
    if (!PlacesItsOwnMenu()) setContextMenu(menu.get());
    show();
    return Available();
}

bool CSystemTray::HideToTray(QWidget& window) {
    if (!Available()) return false;
    window.hide();
    inTray = true;
    return true;
}

bool CSystemTray::RestoreFromTray(QWidget& window) {
    if (!inTray) return false;
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    inTray = false;
    return true;
}

void CSystemTray::OnActivated(ActivationReason reason) {
    switch (reason) {
        case Context:
            // Where it can, the monitor shows the menu itself: handed to the platform, some
            // trays would show it at any time.
            if (inTray && PlacesItsOwnMenu()) menu->popup(QCursor::pos());
            break;
        case Trigger:
            if (kClickOpens) emit CommandSent(kOpenCommand);
            break;
        case DoubleClick:
            emit CommandSent(kOpenCommand);
            break;
        case Unknown:
        case MiddleClick:
            break;
    }
}
