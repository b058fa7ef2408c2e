#pragma once

#include <QTcpServer>
#include <functional>

#include "core/listening/ListenResult.h"

// A listening socket that hands each connection it accepts straight on as a descriptor, so
// that the listener decides whether to keep it before any TLS work, and no connection waits
// in Qt's queue of pending ones, which would stop accepting once full.
class StreamServer : public QTcpServer {
    Q_OBJECT
  public:
    using Accepted = std::function<void(qintptr descriptor)>;

    explicit StreamServer(Accepted accepted, QObject* parent = nullptr);

    // Listens on `port` over IPv6 and IPv4 at once, or IPv4 alone on a system without IPv6.
    ListenResult Listen(quint16 port);

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    Accepted accepted_;
};
