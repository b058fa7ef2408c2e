#include "syslog/CSyslogSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QMetaObject>

#include <algorithm>

#include "platform/INotifier.h"
#include "syslog/IncomingQueue.h"
#include "syslog/RelayPrefix.h"
#include "syslog/SyslogDatagram.h"

namespace {

// Datagrams that may wait between the threads: minutes of a heavy burst.
constexpr size_t kHandoverCapacity = 1 << 20;
// Longest stretch of receiving before painting and input get a turn.
constexpr qint64 kReceiveSliceMs = 8;

}  // namespace

CSyslogSocket::CSyslogSocket(IncomingQueue& incoming, QObject* parent)
    : QObject(parent), queue(incoming), handover(kHandoverCapacity) {
    receiver = new SyslogReceiver(handover, [this] {
        QMetaObject::invokeMethod(this, &CSyslogSocket::OnReceive, Qt::QueuedConnection);
    });
    receiver->moveToThread(&receiveThread);
    connect(&receiveThread, &QThread::finished, receiver, &QObject::deleteLater);
    receiveThread.setObjectName("syslog-receive");
    receiveThread.start();
}

CSyslogSocket::~CSyslogSocket() {
    Close();
    receiveThread.quit();
    receiveThread.wait();
}

void CSyslogSocket::RunOnReceiveThread(const std::function<void()>& work) {
    QMetaObject::invokeMethod(receiver, work, Qt::BlockingQueuedConnection);
}

bool CSyslogSocket::Open(int port) {
    RunOnReceiveThread([&] { lastOpenResult = receiver->Open(port); });
    openPort = port;
    return lastOpenResult == OpenResult::Opened;
}

void CSyslogSocket::Close() {
    RunOnReceiveThread([&] { receiver->Close(); });
}

// ---- Receiving ----------------------------------------------------------------------------

void CSyslogSocket::OnReceive() {
    QElapsedTimer slice;
    slice.start();
    DatagramBatch batch;
    while (handover.Take(batch)) {
        const size_t queuedBefore = queue.Size();
        receivedDatagrams += batch.Count();
        for (size_t i = 0; i < batch.Count(); ++i) {
            const DatagramBatch::Datagram& d = batch.At(i);
            ReceiveDatagram(batch.BytesOf(d), SenderText(d.senderIpv4), d.senderPort);
        }
        // One notice per batch does what one per entry would: the store empties the whole
        // queue on the first.
        if (queue.Size() != queuedBefore && ownerWindow) ownerWindow->Post(WM_SYSLOG_QUEUED);
        if (slice.elapsed() >= kReceiveSliceMs) {
            QMetaObject::invokeMethod(this, &CSyslogSocket::OnReceive, Qt::QueuedConnection);
            return;
        }
    }
}

void CSyslogSocket::ReceiveDatagram(std::string_view datagram, const std::string& sender,
                                    int port) {
    const bool trusted = HasRelayMarker(datagram) && IsTrustedRelay(sender);
    std::optional<AcceptedDatagram> accepted = ReadSyslogDatagram(datagram, sender, port, trusted);
    if (!accepted) return;
    ++acceptedDatagrams;
    if (relayEnabled) RelayDatagram(datagram.substr(accepted->lineOffset), sender, port);
    queue.Append(std::move(accepted->entry));
}

const std::string& CSyslogSocket::SenderText(uint32_t address) {
    // Bursts come from few routers: most datagrams reuse the last sender's text.
    if (address != lastSender) {
        lastSender = address;
        lastSenderText = DottedIpv4(address);
    }
    return lastSenderText;
}

void CSyslogSocket::SetTrustedRelays(std::vector<std::string> addresses) {
    trustedRelays = std::move(addresses);
}

bool CSyslogSocket::IsTrustedRelay(const std::string& address) const {
    return std::find(trustedRelays.begin(), trustedRelays.end(), address) != trustedRelays.end();
}

// ---- Relaying -----------------------------------------------------------------------------

void CSyslogSocket::SetRelay(bool enabled, const std::string& host, int port) {
    relayEnabled = enabled;
    relayHost = host;
    relayPort = port;
    relayResolved = false;
    if (relayLookupId != -1) QHostInfo::abortHostLookup(relayLookupId);
    relayLookupId = -1;

    relayAddress = {};
    relayAddress.sin_family = AF_INET;
    relayAddress.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &relayAddress.sin_addr) == 1) {
        relayResolved = true;
        return;
    }
    relayLookupId =
        QHostInfo::lookupHost(QString::fromStdString(host), this, [this](const QHostInfo& info) {
            relayLookupId = -1;
            for (const QHostAddress& address : info.addresses()) {
                if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
                relayAddress.sin_addr.s_addr = htonl(address.toIPv4Address());
                relayResolved = true;
                return;
            }
        });
}

void CSyslogSocket::RelayDatagram(std::string_view line, const std::string& senderAddress,
                                  int senderPort) {
    const int fd = static_cast<int>(receiver->Descriptor());
    if (!relayResolved || fd < 0 || relayPort < 1 || relayPort > 65535) return;
    const std::string datagram = BuildRelayDatagram(line, senderAddress, senderPort);
    // The send's result is not looked at: a lost relayed datagram only loses that copy.
    sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
           reinterpret_cast<const sockaddr*>(&relayAddress), sizeof relayAddress);
}
