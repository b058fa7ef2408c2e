#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/forward/DeliveryLedger.h"
#include "core/forward/ForwardConfig.h"
#include "core/forward/ForwardMessageWriter.h"
#include "core/forward/ForwardSpool.h"
#include "core/forward/ForwardStatus.h"
#include "core/forward/TcpDeliveryProbe.h"
#include "gui/threads/ThreadWorker.h"

class ForwardHandover;
class LanguageTable;

// Lives on the forwarding thread. Every line handed over is written as a message into the
// spool on disk first, and sent from there in order: over UDP as soon as the server's address
// is known, over TCP or TLS while connected. A stream connection that fails is tried again
// after the wait RetryWait gives: a second while lines wait, else doubling up to 30 s; what
// the server's side acknowledged before it went is the only thing not sent again: over TCP
// to the message, over TLS to the write (which may send a few of them twice).
class ForwardSender : public ThreadWorker {
    Q_OBJECT
  public:
    ForwardSender(ForwardHandover& handover, const LanguageTable& language);
    ~ForwardSender() override;

    // On the forwarding thread: starts anew with `config` (enabled), the spool in `folder`.
    void Start(const ForwardConfig& config, const std::string& folder);
    // On the forwarding thread: sends what the connection can still take in a moment, keeps
    // where delivery stands and closes.
    void Stop();
    // On the forwarding thread: stays off for `reason`.
    void Refuse(const std::string& reason);

    // Any thread.
    ForwardStatus Status() const;

  private:
    Q_INVOKABLE void TakeLines();
    void Connect();
    void ConnectStream();
    void StartUdp(const QHostAddress& address);
    void OnStreamReady();
    void OnStreamWritten();
    void OnStreamLost();
    void Retry(const QString& reason);
    void WaitBeforeRetry(int seconds);
    void ShortenRetryWhileLinesWait();
    bool LinesWait() const;
    void SendMore();
    void SendDatagrams();
    void SendOnStream();
    bool MarkWrittenBytes();
    void TakeAcknowledged();
    void FinishStream();
    qint64 BufferedAboveKernel() const;
    bool Streaming() const;
    void SetState(ForwardStatus::State state, const std::string& reason = {});
    void UpdateCounts();
    void TellSpoolFindings();
    void SetOpenKeyFile(const std::string& path);

    ForwardHandover& handover;
    const LanguageTable& language;
    ForwardConfig config;
    std::unique_ptr<ForwardSpool> spool;
    std::unique_ptr<ForwardMessageWriter> writer;
    std::unique_ptr<QAbstractSocket> socket;
    QHostAddress udpTarget;
    bool ready = false;        // messages may go out now
    SpoolPosition sent;        // the first message not yet handed to the socket
    SpoolPosition savedBegin;  // where the position file stands
    DeliveryLedger ledger;
    std::vector<DeliveryLedger::WrittenMessage> inWrite;  // the last write's, on plain TCP
    TcpDeliveryProbe probe;
    int failures = 0;  // connection attempts failed in a row
    QTimer retryTimer{this};
    QTimer acknowledgeTimer{this};  // asks the kernel what the server took
    QTimer saveTimer{this};         // keeps the position file near where delivery stands
    QTimer resumeTimer{this};       // more datagrams after a full buffer or a long turn

    mutable std::mutex statusMutex;
    ForwardStatus status;
    std::chrono::steady_clock::time_point retryAt;
};
