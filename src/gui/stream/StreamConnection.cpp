#include "gui/stream/StreamConnection.h"

#include <QDateTime>
#include <QSslSocket>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// What the socket reads ahead of the listener. Bounded, so that a connection waiting while
// the hand-over is crowded holds little memory, and the sender, its window full, waits.
constexpr qint64 kReadAheadBytes = 64 * 1024;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int TimerMs(int64_t ms) {
    return static_cast<int>(std::clamp<int64_t>(ms, 1, std::numeric_limits<int>::max()));
}

}  // namespace

StreamConnection::StreamConnection(std::unique_ptr<QTcpSocket> socket, StreamSender sender,
                                   LineTransport transport, Shared& shared, QObject* parent)
    : QObject(parent),
      socket_(std::move(socket)),
      sender_(std::move(sender)),
      transport_(transport),
      shared_(shared),
      lastLineMs_(SteadyMs()),
      idleTimer_(this),
      handshakeTimer_(this) {
    socket_->setReadBufferSize(kReadAheadBytes);
    connect(socket_.get(), &QIODevice::readyRead, this, &StreamConnection::ReadWaiting);
    connect(socket_.get(), &QAbstractSocket::disconnected, this, &StreamConnection::End);
    connect(socket_.get(), &QAbstractSocket::errorOccurred, this, &StreamConnection::End);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &StreamConnection::LookAtIdle);
    idleTimer_.start(TimerMs(shared_.idleMs));
}

void StreamConnection::StartTls(const QSslConfiguration& configuration) {
    auto* tls = static_cast<QSslSocket*>(socket_.get());
    tls->setSslConfiguration(configuration);
    connect(tls, &QSslSocket::encrypted, this, &StreamConnection::OnEncrypted);
    handshakeTimer_.setSingleShot(true);
    connect(&handshakeTimer_, &QTimer::timeout, this, &StreamConnection::OnHandshakeTimeout);
    handshakeTimer_.start(TimerMs(shared_.handshakeMs));
    tls->startServerEncryption();
}

bool StreamConnection::Readable() const {
    return transport_ != LineTransport::Tls || encrypted_;
}

void StreamConnection::ReadWaiting() {
    if (ended_ || !Readable()) return;
    while (socket_->bytesAvailable() > 0) {
        if (shared_.filler.Crowded()) {
            emit Blocked();
            break;
        }
        ReadChunk();
    }
    // Lines never wait here for more to come: the GUI thread gets each read's at once.
    shared_.filler.Hand();
}

void StreamConnection::ReadChunk() {
    std::vector<char>& buffer = shared_.readBuffer;
    const qint64 read = socket_->read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (read <= 0) return;
    // One reading of the clock serves the lines of a read: they came together.
    const int64_t receivedMs = QDateTime::currentMSecsSinceEpoch();
    bool anyLine = false;
    framer_.Feed(std::string_view(buffer.data(), static_cast<size_t>(read)),
                 [&](std::string_view line) {
                     shared_.filler.Add(line, sender_, transport_, receivedMs);
                     anyLine = true;
                 });
    if (anyLine) lastLineMs_ = SteadyMs();
    CountFramerChanges();
}

// The sender has gone: what it sent before is read whatever the hand-over's fill, as no
// more can follow.
void StreamConnection::ReadRest() {
    if (!Readable()) return;
    while (socket_->bytesAvailable() > 0) ReadChunk();
}

void StreamConnection::CountFramerChanges() {
    constexpr auto kOrder = std::memory_order_relaxed;
    if (framer_.Cut() != cutSeen_) {
        shared_.counters.cutFrames.fetch_add(framer_.Cut() - cutSeen_, kOrder);
        cutSeen_ = framer_.Cut();
    }
    if (framer_.Broken() != brokenSeen_) {
        shared_.counters.brokenFrames.fetch_add(framer_.Broken() - brokenSeen_, kOrder);
        brokenSeen_ = framer_.Broken();
    }
}

void StreamConnection::OnEncrypted() {
    encrypted_ = true;
    handshakeTimer_.stop();
    ReadWaiting();
}

// A line is what keeps a connection: a sender that trickles bytes and never ends a line
// holds its place only for the idle time.
void StreamConnection::LookAtIdle() {
    const int64_t now = SteadyMs();
    // Bytes waiting unread wait on the listener, not on the sender.
    if (socket_->bytesAvailable() > 0) lastLineMs_ = now;
    const int64_t quiet = now - lastLineMs_;
    if (quiet < shared_.idleMs) {
        idleTimer_.start(TimerMs(shared_.idleMs - quiet));
        return;
    }
    shared_.counters.idleCloses.fetch_add(1, std::memory_order_relaxed);
    End();
}

void StreamConnection::OnHandshakeTimeout() {
    End();
}

void StreamConnection::End() {
    if (ended_) return;
    ended_ = true;
    ReadRest();
    framer_.Finish([&](std::string_view line) {
        shared_.filler.Add(line, sender_, transport_, QDateTime::currentMSecsSinceEpoch());
    });
    CountFramerChanges();
    shared_.filler.Hand();
    if (transport_ == LineTransport::Tls && !encrypted_) {
        shared_.counters.handshakeFailures.fetch_add(1, std::memory_order_relaxed);
    }
    idleTimer_.stop();
    handshakeTimer_.stop();
    // Its own disconnected signal comes back here and finds it ended.
    socket_->abort();
    emit Ended(this);
}

void StreamConnection::Drop() {
    ended_ = true;
    idleTimer_.stop();
    handshakeTimer_.stop();
    socket_->disconnect(this);
    socket_->abort();
}
