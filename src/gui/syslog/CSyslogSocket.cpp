#include "gui/syslog/CSyslogSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QMetaObject>
#include <QNetworkInterface>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "core/platform/INotifier.h"
#include "core/recording/UserText.h"
#include "core/syslog/IncomingQueue.h"
#include "core/syslog/RelayPrefix.h"
#include "core/syslog/StreamFramer.h"
#include "core/syslog/SyslogDatagram.h"
#include "gui/forward/SyslogForwarder.h"

namespace {

// Datagrams that may wait between the threads: minutes of a heavy burst.
constexpr size_t kHandoverCapacity = 1 << 20;
// The memory their batches may hold: full-size datagrams reach it long before the count.
constexpr size_t kHandoverBytes = size_t{256} << 20;
// Longest stretch of receiving before painting and input get a turn.
constexpr qint64 kReceiveSliceMs = 8;
// Entries read but not yet filed by the store beyond which reading waits (a few
// milliseconds of filing), and how soon it looks again.
constexpr size_t kMaxParsedAhead = 4096;
// Datagrams read between two looks at the clock and at the store's backlog.
constexpr size_t kDatagramsPerCheck = 256;
constexpr int kParsedAheadRetryMs = 1;
// Relayed datagrams that may wait for a full send buffer (seconds of a busy router), and how
// soon the socket is tried again.
constexpr size_t kRelayWaitingBytes = size_t{1} << 20;
constexpr int kRelayRetryMs = 1;

}  // namespace

CSyslogSocket::CSyslogSocket(IncomingQueue& incoming, QObject* parent)
    : QObject(parent),
      queue(incoming),
      handover(kHandoverCapacity, kHandoverBytes),
      relayOutbox(kRelayWaitingBytes,
                  [this](std::string_view datagram) { return SendRelayed(datagram); }) {
    // Reading runs from a timer, not from posted events: Qt's event loop lets timers in
    // only between two rounds of posted events, so a steady stream of posted reading would
    // hold every other timer of the window back for the length of two rounds.
    receiveTimer.setSingleShot(true);
    connect(&receiveTimer, &QTimer::timeout, this, &CSyslogSocket::OnReceive);
    // The wake-up names its slot rather than carrying a functor of ours across the threads:
    // ThreadSanitizer cannot see the lock of Qt's queue that orders the two.
    relayRetry.setSingleShot(true);
    connect(&relayRetry, &QTimer::timeout, this, &CSyslogSocket::FlushRelayed);
    receiver = new SyslogReceiver(handover, knownSenders, [this] { WakeForBatches(); });
    receiver->moveToThread(&receiveThread);
    receiveThread.setObjectName("syslog-receive");
    receiveThread.start();
}

CSyslogSocket::~CSyslogSocket() {
    Close();
    receiveThread.quit();
    receiveThread.wait();
    // Deleted here, once its thread has ended, rather than by that thread on its way out:
    // then nothing of the thread's last moments can overlap what this thread did to it.
    delete receiver;
}

void CSyslogSocket::WakeForBatches() {
    QMetaObject::invokeMethod(&receiveTimer, "start", Qt::QueuedConnection, Q_ARG(int, 0));
}

void CSyslogSocket::RunOnReceiveThread(const std::function<void()>& work) {
    receiver->RunAndWait(work);
}

bool CSyslogSocket::Open(int port) {
    RunOnReceiveThread([&] { lastOpenResult = receiver->Open(port); });
    openPort = port;
    UpdateOwnSocket();
    return lastOpenResult == OpenResult::Opened;
}

void CSyslogSocket::Close() {
    RunOnReceiveThread([&] { receiver->Close(); });
    lastOpenResult = OpenResult::Failed;
    UpdateOwnSocket();
}

// The relay must not feed this socket; the machine's addresses are read when the socket
// opens and whenever the relay host changes.
void CSyslogSocket::UpdateOwnSocket() {
    std::vector<uint32_t> local;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            local.push_back(address.toIPv4Address());
        }
    }
    const bool open = lastOpenResult == OpenResult::Opened;
    relayLoopGuard.SetOwnSocket(open ? static_cast<uint16_t>(openPort) : 0, std::move(local));
}

// ---- Receiving ----------------------------------------------------------------------------

void CSyslogSocket::OnReceive() {
    QElapsedTimer slice;
    slice.start();
    while (!ParsedFarAhead()) {
        if (nextDatagram == current.Count() && !TakeNextBatch()) return;
        ReadBatchDatagrams(kDatagramsPerCheck);
        if (slice.elapsed() >= kReceiveSliceMs) {
            receiveTimer.start(0);
            return;
        }
    }
    // The store files entries more slowly than they are read, recording most of all: what
    // it has not reached yet waits here as raw datagrams, not as a growing heap of entries.
    receiveTimer.start(kParsedAheadRetryMs);
}

bool CSyslogSocket::TakeNextBatch() {
    if (!current.Empty()) handover.Recycle(std::move(current));
    nextDatagram = 0;
    return handover.Take(current);
}

void CSyslogSocket::ReadBatchDatagrams(size_t most) {
    const size_t queuedBefore = queue.Size();
    const size_t end = std::min(current.Count(), nextDatagram + most);
    steadyNowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    for (; nextDatagram < end; ++nextDatagram) {
        const DatagramBatch::Datagram& d = current.At(nextDatagram);
        ++receivedDatagrams;
        ReceiveDatagram(current.BytesOf(d), SenderText(d), d.senderIpv4, d.senderPort, d.receivedMs,
                        LongestLineOf(d.transport));
    }
    if (forwarder) forwarder->Flush();
    // One notice for many entries does what one per entry would: the store empties the
    // whole queue on the first.
    if (queue.Size() != queuedBefore && ownerWindow) ownerWindow->Post(WM_SYSLOG_QUEUED);
}

bool CSyslogSocket::ParsedFarAhead() const {
    return queue.Size() >= kMaxParsedAhead;
}

// A stream's frames are cut where its framer cuts them; a datagram is as long as the routers
// send and relaying keeps.
size_t CSyslogSocket::LongestLineOf(LineTransport transport) {
    return transport == LineTransport::Udp ? kMaxSyslogLine : StreamFramer::kLongestFrame;
}

void CSyslogSocket::ReceiveDatagram(std::string_view datagram, const std::string& sender,
                                    uint32_t senderKey, uint16_t port, int64_t receivedMs,
                                    size_t longestLine) {
    if (ExceedsSizeLimit(datagram, longestLine)) {
        ++oversizedLines;
        return;
    }
    const bool trusted = HasRelayMarker(datagram) && IsTrustedRelay(sender);
    DatagramLine accepted;
    if (!FindDatagramLine(datagram, sender, port, trusted, accepted, longestLine)) return;
    const std::string_view line = datagram.substr(accepted.lineOffset);
    const bool relay = relayEnabled && relayLoopGuard.MayRelayFrom(senderKey, port);
    const RelayedLineTable::Sender from{senderKey, port};
    // Only a datagram with a relay prefix can have come round a ring, once this monitor
    // relayed anything; only a line about to be relayed needs to be known when it does.
    const bool mayHaveComeRound = accepted.lineOffset > 0 && relayedLines.RemembersAny();
    const uint64_t fingerprint =
        mayHaveComeRound || relay ? RelayedLineTable::Fingerprint(line) : 0;
    if (mayHaveComeRound && relayedLines.TakeReturning(fingerprint, from, steadyNowMs)) {
        // It was filed, forwarded and relayed when it first came.
        ++returnedRelayCopies;
        relayLoopHost = sender;
        return;
    }
    ++acceptedDatagrams;
    NoteKnownSender(senderKey, trusted, accepted.address);
    if (relay) {
        relayedLines.Remember(fingerprint, from, steadyNowMs);
        RelayDatagram(line, sender, port);
    }
    if (forwarder && forwarder->Enabled()) {
        forwarder->Add(line, accepted.address, receivedMs);
    }
    queue.Append(accepted, receivedMs);
}

std::string CSyslogSocket::RelayLoopText(const LanguageTable& language) const {
    if (returnedRelayCopies == 0) return "";
    return UserText(language, "ML_RelayLoop", {relayLoopHost, std::to_string(returnedRelayCopies)});
}

uint64_t CSyslogSocket::OversizedDatagrams() const {
    return receiver->Oversized() + oversizedLines;
}

const std::string& CSyslogSocket::SenderText(const DatagramBatch::Datagram& d) {
    return d.ipv6 ? Ipv6SenderText(d.senderIpv4, current.Ipv6SenderOf(d))
                  : Ipv4SenderText(d.senderIpv4);
}

const std::string& CSyslogSocket::Ipv4SenderText(uint32_t address) {
    // The routers of a LAN differ in the last byte of their address: each keeps its text in
    // the place of that byte, however their datagrams interleave.
    auto& [held, text] = senderTexts[address & 0xFF];
    if (held != address || text.empty()) {
        held = address;
        text = DottedIpv4(address);
    }
    return text;
}

// A few IPv6 senders keep their text; a flood from many addresses only costs formatting.
const std::string& CSyslogSocket::Ipv6SenderText(uint32_t key, const Ipv6Bytes& address) {
    auto& [held, text] = ipv6SenderTexts[key % ipv6SenderTexts.size()];
    if (held != address || text.empty()) {
        held = address;
        text = FormatIpv6(address);
    }
    return text;
}

void CSyslogSocket::SetTrustedRelays(std::vector<std::string> addresses) {
    trustedRelays = std::move(addresses);
}

bool CSyslogSocket::IsTrustedRelay(const std::string& address) const {
    return std::find(trustedRelays.begin(), trustedRelays.end(), address) != trustedRelays.end();
}

// A sender is known once the store holds its router, or when it relays for others; the
// store is asked only until then.
void CSyslogSocket::NoteKnownSender(uint32_t senderIpv4, bool trustedRelay,
                                    std::string_view router) {
    if (knownSenders.KnownSince(senderIpv4) != KnownSenders::kNever) return;
    if (trustedRelay || (storeHolds && storeHolds(std::string(router)))) {
        knownSenders.Note(senderIpv4, steadyNowMs);
    }
}

std::string CSyslogSocket::OverloadText(const LanguageTable& language) const {
    std::string text;
    const auto add = [&](const char* key, uint64_t count) {
        if (count == 0) return;
        if (!text.empty()) text += " \u00b7 ";
        text += UserText(language, key, {std::to_string(count)});
    };
    add("ML_SystemDropped", SystemDroppedDatagrams());
    add("ML_ShedUnknown", ShedDatagrams());
    add("ML_NotRelayed", UnrelayedLines());
    return text;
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
    in_addr dotted{};
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
        SetRelayTarget(ntohl(dotted.s_addr));
        return;
    }
    relayLookupId =
        QHostInfo::lookupHost(QString::fromStdString(host), this, [this](const QHostInfo& info) {
            relayLookupId = -1;
            for (const QHostAddress& address : info.addresses()) {
                if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
                SetRelayTarget(address.toIPv4Address());
                return;
            }
        });
}

void CSyslogSocket::SetRelayTarget(uint32_t address) {
    relayAddress.sin_addr.s_addr = htonl(address);
    relayResolved = true;
    relayLoopGuard.SetTarget(address, static_cast<uint16_t>(relayPort));
    UpdateOwnSocket();
}

void CSyslogSocket::RelayDatagram(std::string_view line, const std::string& senderAddress,
                                  int senderPort) {
    // A stream's line longer than a datagram's would be refused by the next monitor.
    if (!relayResolved || relayPort < 1 || relayPort > 65535 || line.size() > kMaxSyslogLine) {
        ++relayNotSent;
        return;
    }
    relayOutbox.Flush();
    relayOutbox.Relay(BuildRelayDatagram(line, senderAddress, senderPort));
    if (relayOutbox.Waiting() && !relayRetry.isActive()) relayRetry.start(kRelayRetryMs);
}

// Never blocks: a full send buffer leaves the datagram waiting in the outbox.
int CSyslogSocket::SendRelayed(std::string_view datagram) {
    const int fd = static_cast<int>(receiver->Descriptor());
    if (fd < 0) return EBADF;
    const ssize_t sent =
        sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&relayAddress), sizeof relayAddress);
    return sent < 0 ? errno : 0;
}

void CSyslogSocket::FlushRelayed() {
    if (!relayOutbox.Flush()) relayRetry.start(kRelayRetryMs);
}
