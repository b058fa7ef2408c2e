#pragma once

#include <netinet/in.h>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/ISyslogSocket.h"
#include "core/syslog/DatagramHandover.h"
#include "core/syslog/KnownSenders.h"
#include "core/syslog/RelayLoopGuard.h"
#include "core/syslog/RelayOutbox.h"
#include "core/syslog/RelayedLineTable.h"
#include "gui/syslog/SyslogReceiver.h"

class INotifier;
class IncomingQueue;
class LanguageTable;
class SyslogForwarder;

// The UDP socket on which the routers' syslog arrives. A receive thread of its own empties
// the kernel's queue; on the GUI thread, in arrival order, each datagram is read into an
// entry, relayed when relaying is on, appended to the store's incoming queue, and the main
// window is told with WM_SYSLOG_QUEUED.
class CSyslogSocket : public QObject, public ISyslogSocket {
    Q_OBJECT
  public:
    using OpenResult = SyslogReceiver::OpenResult;

    explicit CSyslogSocket(IncomingQueue& queue, QObject* parent = nullptr);
    ~CSyslogSocket() override;

    void SetOwnerWindow(INotifier* window) override { ownerWindow = window; }
    bool Open(int port) override;
    void Close() override;
    OpenResult LastOpenResult() const { return lastOpenResult; }
    int Port() const { return openPort; }

    // Relaying. A host name is looked up once, when it is set; until the answer comes, or
    // when there is none, relayed datagrams are lost, counted. A send the socket cannot take
    // at once waits in order (RelayOutbox). Nothing is relayed back to the socket it came
    // from, nor to this socket itself, and a line this socket relayed that comes back round a
    // ring of monitors is dropped (RelayedLineTable).
    void SetRelay(bool enabled, const std::string& host, int port);
    void SetRelayEnabled(bool enabled) { relayEnabled = enabled; }
    bool RelayEnabled() const { return relayEnabled; }
    void RelayDatagram(std::string_view line, const std::string& senderAddress, int senderPort);

    // Every accepted line also goes to the forwarder, while it is enabled; it must outlive
    // the socket or be unset first.
    void SetForwarder(SyslogForwarder* lineForwarder) { forwarder = lineForwarder; }

    // Senders whose relay prefix is believed.
    void SetTrustedRelays(std::vector<std::string> addresses);

    // Whether the store holds the router of this address: its senders are the ones kept when
    // the receive thread must shed datagrams.
    void SetRouterLookup(std::function<bool(const std::string&)> holdsRouter) {
        storeHolds = std::move(holdsRouter);
    }

    // Where other ways in (the stream listeners) hand their lines over too, and how they wake
    // the GUI thread for them; WakeForBatches may be called from any thread.
    DatagramHandover& Handover() { return handover; }
    void WakeForBatches();

    // Datagrams lost because the GUI thread fell too far behind.
    uint64_t DroppedDatagrams() const { return handover.Overflowed(); }
    // Datagrams the receive thread shed while the GUI thread was behind, from senders not
    // known since before that began.
    uint64_t ShedDatagrams() const { return receiver->ShedFromUnknown(); }
    // Datagrams the system dropped before the receive thread could read them.
    uint64_t SystemDroppedDatagrams() const { return receiver->SystemDropped(); }
    // Datagrams the receive thread read from the kernel, whatever became of them.
    uint64_t ReadDatagrams() const { return receiver->Read(); }
    // Accepted lines that were to be relayed and were not: no relay address yet, a stream's
    // line too long for a datagram, or neither the socket nor the waiting room could take them.
    uint64_t UnrelayedLines() const { return relayOutbox.Lost() + relayNotSent; }
    // Datagrams longer than the monitor takes, dropped.
    uint64_t OversizedDatagrams() const;
    // Datagrams read from the kernel, and those of them that held a syslog line.
    uint64_t ReceivedDatagrams() const { return receivedDatagrams; }
    uint64_t AcceptedDatagrams() const { return acceptedDatagrams; }
    // Lines dropped because they came back round a ring of relays.
    uint64_t ReturnedRelayCopies() const { return returnedRelayCopies; }
    // The listening line's words on a relay loop, UTF-8; empty while none was found.
    std::string RelayLoopText(const LanguageTable& language) const;
    // The listening line's words on datagrams dropped by the system, shed, or not relayed,
    // UTF-8; empty when none.
    std::string OverloadText(const LanguageTable& language) const;

  private:
    void OnReceive();
    bool ParsedFarAhead() const;
    bool TakeNextBatch();
    void ReadBatchDatagrams(size_t most);
    // `senderKey` is the sender's IPv4 address, or the key of its IPv6 address.
    void ReceiveDatagram(std::string_view datagram, const std::string& sender, uint32_t senderKey,
                         uint16_t port, int64_t receivedMs, size_t longestLine);
    static size_t LongestLineOf(LineTransport transport);
    void SetRelayTarget(uint32_t address);
    void UpdateOwnSocket();
    const std::string& SenderText(const DatagramBatch::Datagram& d);
    const std::string& Ipv4SenderText(uint32_t address);
    const std::string& Ipv6SenderText(uint32_t key, const Ipv6Bytes& address);
    bool IsTrustedRelay(const std::string& address) const;
    void NoteKnownSender(uint32_t senderIpv4, bool trustedRelay, std::string_view router);
    int SendRelayed(std::string_view datagram);
    void FlushRelayed();
    void RunOnReceiveThread(const std::function<void()>& work);

    IncomingQueue& queue;
    INotifier* ownerWindow = nullptr;
    DatagramHandover handover;
    KnownSenders knownSenders;
    std::function<bool(const std::string&)> storeHolds;
    DatagramBatch current;  // being read on the GUI thread
    size_t nextDatagram = 0;
    QThread receiveThread;
    QTimer receiveTimer;
    SyslogReceiver* receiver;  // lives on receiveThread
    OpenResult lastOpenResult = OpenResult::Failed;
    int openPort = 0;

    bool relayEnabled = false;
    std::string relayHost;
    int relayPort = 0;
    int relayLookupId = -1;
    bool relayResolved = false;
    sockaddr_in relayAddress{};
    RelayLoopGuard relayLoopGuard;
    RelayedLineTable relayedLines;
    RelayOutbox relayOutbox;
    QTimer relayRetry;
    uint64_t relayNotSent = 0;
    int64_t steadyNowMs = 0;  // read once per stretch of datagrams
    uint64_t returnedRelayCopies = 0;
    std::string relayLoopHost;

    SyslogForwarder* forwarder = nullptr;

    std::vector<std::string> trustedRelays;
    uint64_t receivedDatagrams = 0;
    uint64_t acceptedDatagrams = 0;
    uint64_t oversizedLines = 0;
    std::array<std::pair<uint32_t, std::string>, 256> senderTexts;  // by the address's last byte
    std::array<std::pair<Ipv6Bytes, std::string>, 64> ipv6SenderTexts;  // by the key's low bits
};
