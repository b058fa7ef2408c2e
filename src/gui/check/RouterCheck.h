#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include "core/net/CheckSchedule.h"
#include "core/net/RouterProtocol.h"
#include "gui/check/CCheckSocket.h"

class CRouterStore;
class IErrorReporter;
class INotifier;
class LanguageTable;
class QWidget;

// The window's check exchange with the routers: a check broadcast, every second until a
// router is known and every minute after, and every ten seconds a check request to each
// router that answered and reaches this monitor directly. Answers reach the window as
// WM_CHECK_RESPONSE, which hands them here.
class RouterCheck : public QObject {
    Q_OBJECT
  public:
    // Where the check and discovery requests go: the LAN's broadcast address in the monitor,
    // loopback in tests.
    struct Destination {
        QHostAddress broadcastAddress = QHostAddress(QHostAddress::Broadcast);
        quint16 routerPort = kRouterPort;
    };

    // All must outlive the check.
    RouterCheck(const CRouterStore& store, const LanguageTable& language,
                QObject* parent = nullptr);

    void SetErrorReporter(IErrorReporter* reporter) { errorReporter = reporter; }

    // Opens the check socket, whose answers are posted to `window`, sends the first
    // broadcast and starts both timers. A socket that cannot be made is said in a box over
    // `boxParent`, and the run goes on without the exchange.
    void Start(const Destination& routers, INotifier& window, QWidget* boxParent);
    // The routers send to another port now: they are asked again at once, then every second.
    void OnPortChanged();
    // A router is known now: the broadcast slows down.
    void OnRouterAdded();
    // The answers the socket has gathered since the last WM_CHECK_RESPONSE.
    void OnResponse();

    CCheckSocket& Socket() { return socket; }
    const CheckSchedule& Schedule() const { return schedule; }
    QTimer& BroadcastTimer() { return broadcastTimer; }
    QTimer& RequestTimer() { return requestTimer; }

  private:
    void SendRequests();
    // Whether the exchange runs in this run: not when the socket could not be made.
    bool Running() const { return broadcastTimer.isActive(); }

    const CRouterStore& store;
    const LanguageTable& language;
    IErrorReporter* errorReporter = nullptr;
    CCheckSocket socket;
    CheckSchedule schedule;
    QTimer requestTimer;    // check requests to the routers reached directly
    QTimer broadcastTimer;  // check broadcast, fast until a router is known
};
