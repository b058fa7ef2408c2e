/*
 * Broadcasts the request made by RouterDiscovery and shows each answer it accepts as a row of the
 * router list.
 */
#include "gui/net/CDiscoverySocket.h"

#include "gui/rows/TextTableModel.h"

CDiscoverySocket::CDiscoverySocket(QObject* parent) : CRouterSocket(parent) {}

bool CDiscoverySocket::BeginDiscovery() {
    return SendBroadcast(discovery.BeginDiscovery());
}

void CDiscoverySocket::OnReceive(std::span<const uint8_t> datagram, const QHostAddress&, quint16) {
    // A datagram for which Accept gives no row leaves the list unchanged.
    if (const auto row = discovery.Accept(datagram)) ShowRow(*row);
}

void CDiscoverySocket::ShowRow(const RouterDiscovery::Row& row) {
    if (!routerList) return;
    const DiscoveredRouter& router = row.router;
    QStringList texts = {QString::fromStdString(router.ip), QString::fromStdString(router.mask),
                         QString::fromStdString(router.mac)};
    if (rowNote) texts << rowNote(router.ip);
    // Set when the router already has a row; its index is used as the list's row number.
    if (row.replaces) {
        routerList->ReplaceRow(static_cast<int>(*row.replaces), texts);
    } else {
        routerList->InsertTop(texts);
    }
}
