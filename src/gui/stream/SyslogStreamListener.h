#pragma once

#include <QSslConfiguration>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "core/listen/StreamListenConfig.h"
#include "core/stream/StreamBatchFiller.h"
#include "core/stream/StreamCounters.h"
#include "core/stream/StreamOpenResult.h"
#include "core/stream/StreamTimeouts.h"
#include "core/syslog/StreamAdmission.h"
#include "gui/stream/StreamConnection.h"
#include "gui/stream/StreamServer.h"
#include "gui/threads/ThreadWorker.h"

class DatagramHandover;

// Lives on a thread of its own: listens for syslog over TCP and over TLS, each on its port,
// reads every connection as its bytes come and hands the lines to the GUI thread through the
// hand-over the datagrams take, each marked with its transport and its sender. While the
// hand-over is crowded it stops reading, so that TCP holds the senders back instead of
// lines being lost.
class SyslogStreamListener : public ThreadWorker {
    Q_OBJECT
  public:
    SyslogStreamListener(DatagramHandover& handover, std::function<void()> wakeGui,
                         StreamTimeouts timeouts = {});

    // Both run on the listener's thread. Open closes what was open first.
    StreamOpenResult Open(const StreamListenConfig& config);
    void Close();

    // Any thread.
    StreamCounts Counts() const { return counters_.Snapshot(); }

  private:
    ListenResult Serve(std::unique_ptr<StreamServer>& server, quint16 port,
                       LineTransport transport);
    void OpenTls(const StreamListenConfig& config, StreamOpenResult& result);
    void Accept(qintptr descriptor, LineTransport transport);
    void Keep(std::unique_ptr<QTcpSocket> socket, const StreamSender& sender,
              LineTransport transport);
    void OnBlocked();
    void Resume();
    void OnEnded(StreamConnection* connection);

    StreamCounters counters_;
    StreamBatchFiller filler_;
    StreamAdmission admission_;
    std::vector<char> readBuffer_;
    StreamConnection::Shared shared_;
    std::unique_ptr<StreamServer> tcpServer_;
    std::unique_ptr<StreamServer> tlsServer_;
    QSslConfiguration tlsConfiguration_;
    std::vector<StreamConnection*> connections_;  // children of this object
    QTimer resumeTimer_;
};
