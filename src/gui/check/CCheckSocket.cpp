/*
 * Sends check packets to the routers and gathers the addresses of those that answer. OnReceive
 * drops datagrams that are not check responses, queues the sender and posts one notice;
 * TakeResponders empties the queue and allows the next notice.
 */
#include "gui/check/CCheckSocket.h"

#include <QHostInfo>

#include <algorithm>
#include <utility>

#include "core/net/CheckPacket.h"
#include "core/net/CheckSchedule.h"
#include "core/platform/INotifier.h"

namespace {

QHostAddress LookUpIpv4(const std::string& address) {
    const QString text = QString::fromStdString(address);
    QHostAddress dotted;
    // An address literal is used as it is; only a name goes on to the blocking lookup.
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
    return !router.isNull() && SendToRouter(BuildCheckRequest(CheckCommand::Request), router);
}

std::vector<std::string> CCheckSocket::TakeResponders() {
    noticePosted = false;
    return std::exchange(pendingResponders, {});
}

void CCheckSocket::OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                             quint16) {
    if (!IsCheckResponse(datagram)) return;
    KeepResponder(sender);
    // With no owner window the flag stays clear, so an answer after one is set still posts.
    if (!noticePosted && ownerWindow) {
        noticePosted = true;
        ownerWindow->Post(WM_CHECK_RESPONSE);
    }
}

void CCheckSocket::KeepResponder(const QHostAddress& sender) {
    std::string address = sender.toString().toStdString();
    const bool pending = std::find(pendingResponders.begin(), pendingResponders.end(), address) !=
                         pendingResponders.end();
    // Repeats and senders beyond the limit are dropped silently: answers from A, B and A leave two
    // entries.
    if (!pending && pendingResponders.size() < CheckSchedule::kMaxResponders) {
        pendingResponders.push_back(std::move(address));
    }
}
