#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

#include <optional>
#include <vector>

#include "core/platform/INotifier.h"

// A router played on a loopback address (or inside a private network): it takes what the
// monitor's sockets send to the routers' port and answers to the port a request came from.
class FakeRouter {
  public:
    struct Datagram {
        QByteArray bytes;
        QHostAddress sender;
        quint16 senderPort = 0;
    };

    explicit FakeRouter(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost),
                        quint16 port = 0) {
        bound = socket.bind(address, port);
    }

    bool Bound() const { return bound; }
    quint16 Port() const { return socket.localPort(); }

    // The next datagram to arrive within `timeoutMs`, or nothing.
    std::optional<Datagram> Receive(int timeoutMs = 5000) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(timeoutMs)) return {};
        Datagram datagram;
        datagram.bytes.resize(static_cast<qsizetype>(socket.pendingDatagramSize()));
        socket.readDatagram(datagram.bytes.data(), datagram.bytes.size(), &datagram.sender,
                            &datagram.senderPort);
        return datagram;
    }

    void SendTo(quint16 port, const QByteArray& bytes,
                const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
        socket.writeDatagram(bytes, address, port);
    }

    void AnswerTo(const Datagram& request, const QByteArray& bytes) {
        socket.writeDatagram(bytes, request.sender, request.senderPort);
    }

  private:
    QUdpSocket socket;
    bool bound = false;
};

class RecordingNotifier : public INotifier {
  public:
    void Post(UserMessage message) override { posted.push_back(message); }
    std::vector<UserMessage> posted;
};

inline QByteArray Bytes(std::initializer_list<uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(std::data(bytes)),
                      static_cast<qsizetype>(bytes.size()));
}

// A discovery answer: marker, opcode, length 18, then address, mask and MAC address.
inline QByteArray DiscoveryAnswer(std::initializer_list<uint8_t> address,
                                  std::initializer_list<uint8_t> mask,
                                  std::initializer_list<uint8_t> mac) {
    return Bytes({0xDD, 0x80, 0x12, 0x00}) + Bytes(address) + Bytes(mask) + Bytes(mac);
}

// A router at 192.168.1.1/24 with the MAC address 00-11-22-AA-BB-0C.
inline QByteArray ExampleAnswer() {
    return DiscoveryAnswer({192, 168, 1, 1}, {255, 255, 255, 0},
                           {0x00, 0x11, 0x22, 0xAA, 0xBB, 0x0C});
}
