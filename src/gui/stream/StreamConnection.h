#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream/StreamBatchFiller.h"
#include "core/stream/StreamCounters.h"
#include "core/stream/StreamSender.h"
#include "core/syslog/StreamFramer.h"

// One syslog stream from one sender, on the listener's thread: its bytes are read as they
// come, never waited for, split into lines and gathered for the GUI thread. It ends when the
// sender closes, when it brings no line for the idle time, or, over TLS, when the handshake
// has not finished in time; then it tells the listener, which lets it go.
class StreamConnection : public QObject {
    Q_OBJECT
  public:
    // What every connection of one listener uses.
    struct Shared {
        StreamBatchFiller& filler;
        StreamCounters& counters;
        std::vector<char>& readBuffer;  // one read's bytes; the connections take turns
        int64_t idleMs;
        int64_t handshakeMs;
    };

    // `socket` is connected, a QSslSocket for LineTransport::Tls.
    StreamConnection(std::unique_ptr<QTcpSocket> socket, StreamSender sender,
                     LineTransport transport, Shared& shared, QObject* parent = nullptr);

    // Begins the server's side of the handshake; lines are read once it finished.
    void StartTls(const QSslConfiguration& configuration);

    // Reads what the socket holds, until the hand-over is crowded: then it says Blocked and
    // the rest waits in the socket, and behind it in the sender's, for the next call.
    void ReadWaiting();
    // Ends it without reading any more and without a word to the listener.
    void Drop();

    const StreamSender& Sender() const { return sender_; }

  signals:
    void Blocked();
    // Emitted once; the connection may be deleted later.
    void Ended(StreamConnection* connection);

  private:
    bool Readable() const;
    void ReadChunk();
    void ReadRest();
    void CountFramerChanges();
    void OnEncrypted();
    void LookAtIdle();
    void OnHandshakeTimeout();
    void End();

    std::unique_ptr<QTcpSocket> socket_;
    const StreamSender sender_;
    const LineTransport transport_;
    Shared& shared_;
    StreamFramer framer_;
    uint64_t cutSeen_ = 0;
    uint64_t brokenSeen_ = 0;
    int64_t lastLineMs_;  // steady clock
    bool encrypted_ = false;
    bool ended_ = false;
    QTimer idleTimer_;
    QTimer handshakeTimer_;
};
