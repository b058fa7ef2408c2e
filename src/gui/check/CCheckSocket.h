#pragma once

#include <string>
#include <vector>

#include "gui/net/CRouterSocket.h"

class INotifier;

// The socket of the check exchange with the routers: it sends the check broadcast and the
// check requests to single routers, and tells the main window (WM_CHECK_RESPONSE) when
// routers answer. RouterCheck keeps the responders and the timers (CheckSchedule).
//
// Several routers answer one broadcast at once on any real LAN, and any host can send the
// answer's bytes: each answer's sender is kept until the main window takes them, once per
// address and at most as many as the store has router slots, and one notice stands for all
// answers not yet taken.
class CCheckSocket : public CRouterSocket {
    Q_OBJECT
  public:
    explicit CCheckSocket(QObject* parent = nullptr);

    void SetOwnerWindow(INotifier* window) { ownerWindow = window; }

    // True when all five bytes went out; a failed send is made good by the next tick.
    bool SendCheckBroadcast();
    // To one router, by dotted address or host name (looked up, blocking, first IPv4).
    bool SendCheckRequest(const std::string& address);

    // The senders of the answers received since the last call, in the order they answered;
    // the next answer posts a new WM_CHECK_RESPONSE.
    std::vector<std::string> TakeResponders();

  protected:
    void OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                   quint16 senderPort) override;

  private:
    void KeepResponder(const QHostAddress& sender);

    INotifier* ownerWindow = nullptr;
    std::vector<std::string> pendingResponders;
    bool noticePosted = false;
};
