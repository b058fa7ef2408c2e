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

ListenResult StreamServer::Listen(quint16 port) {
    // 0 would bind a random port.
    if (port == 0) return ListenResult::InvalidPort;
    if (!listen(QHostAddress::Any, port)) return ResultOf(serverError());
    return ListenResult::Opened;
}

void StreamServer::incomingConnection(qintptr descriptor) {
    accepted_(descriptor);
}
