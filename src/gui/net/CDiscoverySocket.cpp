#include "net/CDiscoverySocket.h"

#include "pages/TextTableModel.h"

CDiscoverySocket::CDiscoverySocket(QObject* parent) : CRouterSocket(parent) {}

bool CDiscoverySocket::BeginDiscovery() {
    return SendBroadcast(discovery.BeginDiscovery());
}

void CDiscoverySocket::OnReceive(std::span<const uint8_t> datagram, const QHostAddress&, quint16) {
    if (const auto router = discovery.Accept(datagram)) AddRouter(*router);
}

void CDiscoverySocket::AddRouter(const DiscoveredRouter& router) {
    if (!routerList) return;
    routerList->InsertTop({QString::fromStdString(router.ip), QString::fromStdString(router.mask),
                           QString::fromStdString(router.mac)});
}
