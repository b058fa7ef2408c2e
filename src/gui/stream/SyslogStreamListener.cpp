/*
 * Runs the listening side of syslog streams: it accepts connections over TCP and TLS, limits how
 * many are kept, and paces their reading. A server passes each descriptor to Accept, which asks
 * the admission for a place before Keep turns the socket into a StreamConnection. The connections
 * share one filler, one read buffer and one set of counters without locks of their own, since they
 * run on one thread. Blocked starts a timer that leads to Resume, while Ended or Close gives the
 * place back.
 */
#include "gui/stream/SyslogStreamListener.h"

#include <unistd.h>
#include <QSslSocket>

#include <algorithm>
#include <variant>

#include "gui/stream/StreamTlsIdentity.h"

namespace {

// Each read takes up to this much of a connection's bytes.
constexpr size_t kReadBytes = 16 * 1024;
// How soon a listener that stopped reading for a crowded hand-over looks again.
constexpr int kResumeMs = 5;

// An IPv4 address comes IPv4-mapped, as the dual-stack socket names such a peer.
Ipv6Bytes Ipv6BytesOf(const QHostAddress& address) {
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    Ipv6Bytes bytes;
    std::copy(std::begin(ipv6.c), std::end(ipv6.c), bytes.begin());
    return bytes;
}

}  // namespace

// shared_ keeps references to filler_, counters_ and readBuffer_, so those members must stay
// declared before it.
SyslogStreamListener::SyslogStreamListener(DatagramHandover& handover,
                                           std::function<void()> wakeGui, StreamTimeouts timeouts)
    : filler_(handover, std::move(wakeGui), counters_),
      readBuffer_(kReadBytes),
      shared_{filler_, counters_, readBuffer_, timeouts.idleMs, timeouts.handshakeMs},
      resumeTimer_(this) {
    resumeTimer_.setSingleShot(true);
    connect(&resumeTimer_, &QTimer::timeout, this, &SyslogStreamListener::Resume);
}

StreamOpenResult SyslogStreamListener::Open(const StreamListenConfig& config) {
    // Frees the ports for binding again and empties the admission before its limit changes.
    Close();
    admission_.SetMost(config.maxConnections);
    StreamOpenResult result;
    // Port 0 leaves this transport off and its result at the default.
    if (config.tcpPort != 0) result.tcp = Serve(tcpServer_, config.tcpPort, LineTransport::Tcp);
    if (config.tlsPort != 0) OpenTls(config, result);
    return result;
}

ListenResult SyslogStreamListener::Serve(std::unique_ptr<StreamServer>& server, quint16 port,
                                         LineTransport transport) {
    server = std::make_unique<StreamServer>(
        [this, transport](qintptr descriptor) { Accept(descriptor, transport); });
    const ListenResult result = server->Listen(port);
    // A server pointer is set only while its port is open.
    if (result != ListenResult::Opened) server.reset();
    return result;
}

void SyslogStreamListener::OpenTls(const StreamListenConfig& config, StreamOpenResult& result) {
    auto identity = LoadStreamTlsIdentity(config);
    // The files are read before the port is bound, so a bad certificate leaves TLS closed, while a
    // TCP port opened just before stays open.
    if (const auto* problem = std::get_if<StreamListenProblem>(&identity)) {
        result.tls = ListenResult::Failed;
        result.tlsProblem = *problem;
        return;
    }
    tlsConfiguration_ = std::get<StreamTlsIdentity>(identity).configuration;
    result.tlsKeyOpenToOthers = std::get<StreamTlsIdentity>(identity).keyOpenToOthers;
    result.tls = Serve(tlsServer_, config.tlsPort, LineTransport::Tls);
}

void SyslogStreamListener::Close() {
    tcpServer_.reset();
    tlsServer_.reset();
    resumeTimer_.stop();
    // Drop emits no Ended, so OnEnded cannot change the list during this loop; its bookkeeping is
    // done here instead.
    for (StreamConnection* connection : connections_) {
        connection->Drop();
        admission_.Leave(connection->Sender().text);
        delete connection;
    }
    connections_.clear();
    counters_.connections.store(0, std::memory_order_relaxed);
    // Every whole line read so far goes to the GUI thread.
    filler_.Hand();
}

void SyslogStreamListener::Accept(qintptr descriptor, LineTransport transport) {
    std::unique_ptr<QTcpSocket> socket;
    if (transport == LineTransport::Tls) {
        socket = std::make_unique<QSslSocket>();
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    const StreamSender sender =
        StreamSenderFrom(Ipv6BytesOf(socket->peerAddress()), socket->peerPort());
    // Each place granted here must be given back by exactly one Leave with the same text. A
    // refusal comes before any handshake work.
    if (!admission_.Admit(sender.text)) {
        counters_.refused.fetch_add(1, std::memory_order_relaxed);
        socket->abort();
        return;
    }
    Keep(std::move(socket), sender, transport);
}

void SyslogStreamListener::Keep(std::unique_ptr<QTcpSocket> socket, const StreamSender& sender,
                                LineTransport transport) {
    auto* connection = new StreamConnection(std::move(socket), sender, transport, shared_, this);
    connect(connection, &StreamConnection::Blocked, this, &SyslogStreamListener::OnBlocked);
    connect(connection, &StreamConnection::Ended, this, &SyslogStreamListener::OnEnded);
    connections_.push_back(connection);
    counters_.connections.fetch_add(1, std::memory_order_relaxed);
    // Comes last, so that a handshake failing at once finds the signals connected and the
    // connection listed.
    if (transport == LineTransport::Tls) connection->StartTls(tlsConfiguration_);
}

void SyslogStreamListener::OnBlocked() {
    // Many connections may block in the same moment; one timer serves them, and later ones do not
    // push it back.
    if (!resumeTimer_.isActive()) resumeTimer_.start(kResumeMs);
}

void SyslogStreamListener::Resume() {
    if (filler_.Crowded()) {
        resumeTimer_.start(kResumeMs);
        return;
    }
    // A connection may end while it reads; it is deleted only later.
    const std::vector<StreamConnection*> waiting = connections_;
    // Bytes already waiting may bring no new readyRead, so every connection is asked. 64 KiB
    // waiting takes at least four reads of 16 KiB, with the crowding checked before each; a new
    // Blocked starts the timer again.
    for (StreamConnection* connection : waiting) connection->ReadWaiting();
}

void SyslogStreamListener::OnEnded(StreamConnection* connection) {
    admission_.Leave(connection->Sender().text);
    std::erase(connections_, connection);
    counters_.connections.fetch_sub(1, std::memory_order_relaxed);
    // The signal comes from inside the connection's own End, so deleting it at once would destroy
    // an object still running.
    connection->deleteLater();
}
