/*
 * Both send methods build a check packet and pass it to CRouterSocket, while incoming datagrams
 * reach OnReceive, which notifies the owner window of check responses.
 */
#include "app/CCheckSocket.h"

#include <QHostInfo>

#include "net/CheckPacket.h"
#include "platform/INotifier.h"

namespace {

// A literal address is taken without a name lookup; a name with no IPv4 address gives a null
// QHostAddress.
QHostAddress LookUpIpv4(const std::string& address) {
    const QString text = QString::fromStdString(address);
    QHostAddress dotted;
    if (dotted.setAddress(text)) return dotted;
    for (const QHostAddress& found : QHostInfo::fromName(text).addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) return found;
    }
    return {};
}

}  // namespace

CCheckSocket::CCheckSocket(QObject* parent) : CRouterSocket(parent) {}

bool CCheckSocket::SendCheckBroadcast() {
    return SendBroadcast(BuildCheckRequest(CheckCommand::Broadcast));
}

bool CCheckSocket::SendCheckRequest(const std::string& address) {
    const QHostAddress router = LookUpIpv4(address);
    // A null address gives false before anything is sent.
    return !router.isNull() && SendToRouter(BuildCheckRequest(CheckCommand::Request), router);
}

void CCheckSocket::ClearLastResponder() {
    lastResponder.clear();
    lastResponderPort = 0;
}

void CCheckSocket::OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                             quint16 senderPort) {
    // Stored before the notice is posted, so the owner finds a sender when it handles the message.
    lastResponder = sender.toString().toStdString();
    lastResponderPort = senderPort;
    if (IsCheckResponse(datagram) && ownerWindow) ownerWindow->Post(WM_CHECK_RESPONSE);
}
