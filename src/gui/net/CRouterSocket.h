#pragma once

#include <QHostAddress>
#include <QUdpSocket>

#include <cstdint>
#include <span>

#include "core/net/RouterProtocol.h"

// A UDP socket that talks to the routers on their port: bound to a free port on all IPv4
// addresses, allowed to broadcast, and reading each datagram cut to the routers' limit.
// The routers answer to the port a request came from, so one socket sends and receives.
//
// Broadcasts go to 255.255.255.255 unless the owner aims them elsewhere; tests aim them at
// loopback so that nothing leaves the machine.
class CRouterSocket : public QUdpSocket {
    Q_OBJECT
  public:
    explicit CRouterSocket(QObject* parent = nullptr);

    // Binds the socket and allows broadcasts; false when either fails.
    bool Open();

    // Where broadcasts go and the port the routers listen on.
    void SetDestination(const QHostAddress& broadcastAddress, quint16 routerPort = kRouterPort);

  protected:
    // Sends to the routers' port of `address`; true when the whole datagram went out.
    bool SendToRouter(std::span<const uint8_t> datagram, const QHostAddress& address);
    bool SendBroadcast(std::span<const uint8_t> datagram);

    // One received datagram, cut to kRouterDatagramLimit bytes.
    virtual void OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                           quint16 senderPort) = 0;

  private:
    void ReadPendingDatagrams();

    QHostAddress broadcastAddress{QHostAddress::Broadcast};
    quint16 routerPort = kRouterPort;
};
