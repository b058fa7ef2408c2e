#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "gui/notify/DesktopNotice.h"

class QDBusPendingCallWatcher;

// Tells the desktop's notification service (org.freedesktop.Notifications on the session
// bus) what the monitor has to say, whether or not there is a tray: many desktops have none,
// and a balloon there is never seen. Each notice carries the program's name, icon and desktop
// entry, so that the desktop files it under the program, and a default action that
// DefaultActionInvoked reports. No call waits on the bus: the window keeps running while the
// service takes its time. Where no service answers, or it refuses a notice, the notice goes
// to the fallback (the tray's balloon) instead.
class DesktopNotifier : public QObject {
    Q_OBJECT
  public:
    using Fallback = std::function<void(const QString& summary, const QString& body)>;

    // `appName` is how the desktop names the sender.
    DesktopNotifier(QDBusConnection bus, QString appName, QObject* parent = nullptr);

    void SetFallback(Fallback fallback) { this->fallback = std::move(fallback); }

    void Send(const DesktopNotice& notice);

  signals:
    // The user chose one of our notifications (clicked it): show the window.
    void DefaultActionInvoked();

  private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

  private:
    void AskCapabilities();
    void OnCapabilities(QDBusPendingCallWatcher* call);
    void Notify(const DesktopNotice& notice);
    void OnNotified(QDBusPendingCallWatcher* call, const DesktopNotice& notice);
    void FallBack(const DesktopNotice& notice) const;

    QDBusConnection bus;
    const QString appName;
    Fallback fallback;
    // Whether the service reads markup in the body, where host names from the network must
    // not be taken for it; unknown until the service says.
    std::optional<bool> bodyMarkup;
    bool askingCapabilities = false;
    std::vector<DesktopNotice> waiting;  // until the service has said what it can do
    std::set<uint> shown;                // ids of our notifications the service still shows
};
