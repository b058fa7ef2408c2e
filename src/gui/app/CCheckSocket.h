#pragma once

#include <string>

#include "net/CRouterSocket.h"

class INotifier;

// The socket of the check exchange with the routers: it sends the check broadcast and the
// check requests to single routers, and tells the main window (WM_CHECK_RESPONSE) when a
// router answers. The main window keeps the responders and the timers (CheckSchedule).
class CCheckSocket : public CRouterSocket {
    Q_OBJECT
  public:
    explicit CCheckSocket(QObject* parent = nullptr);

    void SetOwnerWindow(INotifier* window) { ownerWindow = window; }

    // True when all five bytes went out; a failed send is made good by the next tick.
    bool SendCheckBroadcast();
    // To one router, by dotted address or host name (looked up, blocking, first IPv4).
    bool SendCheckRequest(const std::string& address);

    // The sender of the last datagram received, whatever it held; empty until one arrives
    // and after the owner has taken it. The owner reads it when WM_CHECK_RESPONSE arrives,
    // so a datagram that came in between wins.
    const std::string& LastResponder() const { return lastResponder; }
    int LastResponderPort() const { return lastResponderPort; }
    void ClearLastResponder();

  protected:
    void OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                   quint16 senderPort) override;

  private:
    INotifier* ownerWindow = nullptr;
    std::string lastResponder;
    int lastResponderPort = 0;
};
