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
    // A flood of connections waits in the kernel's queue rather than in the senders' retries,
    // so that the listener sees each one at once and refuses, counted, what it cannot keep.
    constexpr int kWaitingConnections = 1024;
    setListenBacklogSize(kWaitingConnections);
    if (!listen(QHostAddress::Any, port)) return ResultOf(serverError());
    return ListenResult::Opened;
}

void StreamServer::incomingConnection(qintptr descriptor) {
    accepted_(descriptor);
}
