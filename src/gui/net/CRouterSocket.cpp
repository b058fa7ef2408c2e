#include "gui/net/CRouterSocket.h"

#include <sys/socket.h>

#include <array>

CRouterSocket::CRouterSocket(QObject* parent) : QUdpSocket(parent) {
    connect(this, &QUdpSocket::readyRead, this, &CRouterSocket::ReadPendingDatagrams);
}

bool CRouterSocket::Open() {
    if (!bind(QHostAddress::AnyIPv4, 0)) return false;
    // Set here rather than trusting Qt's default: without it every broadcast fails.
    const int allow = 1;
    return setsockopt(static_cast<int>(socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &allow,
                      sizeof allow) == 0;
}

void CRouterSocket::SetDestination(const QHostAddress& address, quint16 port) {
    broadcastAddress = address;
    routerPort = port;
}

bool CRouterSocket::SendToRouter(std::span<const uint8_t> datagram, const QHostAddress& address) {
    const auto size = static_cast<qint64>(datagram.size());
    return writeDatagram(reinterpret_cast<const char*>(datagram.data()), size, address,
                         routerPort) == size;
}

bool CRouterSocket::SendBroadcast(std::span<const uint8_t> datagram) {
    return SendToRouter(datagram, broadcastAddress);
}

void CRouterSocket::ReadPendingDatagrams() {
    // Any LAN host can flood these sockets: a bounded number per turn of the event loop
    // keeps the window's other work going. What is left raises readyRead again at once.
    constexpr int kDatagramsPerTurn = 64;
    std::array<uint8_t, kRouterDatagramLimit> buffer;
    for (int read = 0; read < kDatagramsPerTurn && hasPendingDatagrams(); ++read) {
        QHostAddress sender;
        quint16 senderPort = 0;
        // A longer datagram is cut; a failed read has no content to act on.
        const qint64 size = readDatagram(reinterpret_cast<char*>(buffer.data()), buffer.size(),
                                         &sender, &senderPort);
        if (size >= 0) {
            OnReceive(std::span(buffer.data(), static_cast<size_t>(size)), sender, senderPort);
        }
    }
}
