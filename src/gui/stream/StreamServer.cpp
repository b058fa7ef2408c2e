#include "gui/stream/StreamServer.h"

namespace {

ListenResult ResultOf(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::SocketAccessError:
            return ListenResult::PermissionDenied;
        case QAbstractSocket::AddressInUseError:
            return ListenResult::PortInUse;
        default:
            return ListenResult::Failed;
    }
}

}  // namespace

StreamServer::StreamServer(Accepted accepted, QObject* parent)
    : QTcpServer(parent), accepted_(std::move(accepted)) {}

ListenResult StreamServer::Listen(int port) {
    // Never cut a port to 16 bits, and never let 0 bind a random one.
    if (port < 1 || port > 65535) return ListenResult::InvalidPort;
    if (!listen(QHostAddress::Any, static_cast<quint16>(port))) return ResultOf(serverError());
    return ListenResult::Opened;
}

void StreamServer::incomingConnection(qintptr descriptor) {
    accepted_(descriptor);
}
