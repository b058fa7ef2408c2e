#pragma once

#include <QSystemTrayIcon>
#include <memory>

class QMenu;
class QWidget;

// The monitor's icon in the desktop's notification area, with the main window's title as its
// tip. Minimising hides the main window into it; its menu (About, Open, Exit) shows only
// while the window is hidden there (where the tray's host shows the menu, as on Wayland, at
// any time), and a double-click sends Open at any time. The choices
// reach the main window as CommandSent with the command numbers below.
class CSystemTray : public QSystemTrayIcon {
    Q_OBJECT
  public:
    static constexpr int kAboutCommand = 207;
    static constexpr int kOpenCommand = 208;
    static constexpr int kExitCommand = 209;

    CSystemTray(const QIcon& icon, const QString& tip, QObject* parent = nullptr);
    ~CSystemTray() override;

    // Whether the desktop has a notification area now. Without one a hidden window could not
    // be brought back, so minimising must leave it minimised.
    virtual bool Available() const;
    // Whether the monitor may place its own menu where the pointer is. Wayland tells no
    // program where the pointer is outside its windows, nor lets it place a window by screen
    // position: there the tray's host shows the menu it is handed.
    virtual bool PlacesItsOwnMenu() const;

    // Puts the icon into the notification area for the rest of the run; it appears by itself
    // should the area only start later. Returns whether the area is there now.
    bool Install();

    // Minimise: hides the window into the notification area and lets the menu show. Without
    // an area it does nothing and returns false, leaving the window minimised.
    bool HideToTray(QWidget& window);
    // Open: brings a window hidden by HideToTray back in front, in the state it had before it
    // was minimised, and stops the menu showing. False, doing nothing, when it is not hidden.
    bool RestoreFromTray(QWidget& window);
    // The main window is hidden in the tray; the menu may show.
    bool InTray() const { return inTray; }

    QMenu& Menu() const { return *menu; }

  signals:
    void CommandSent(int command);

  private:
    void BuildMenu();
    void OnActivated(ActivationReason reason);

    std::unique_ptr<QMenu> menu;
    bool inTray = false;
};
