#include "gui/forward/ForwardSender.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <climits>
#include <variant>

#include "core/files/PathKind.h"
#include "core/forward/ForwardBatch.h"
#include "core/forward/ForwardHandover.h"
#include "core/forward/ForwardProblemText.h"
#include "core/forward/RetryWait.h"
#include "core/recording/UserText.h"
#include "core/syslog/SyslogLineParser.h"
#include "core/text/AsciiCase.h"
#include "gui/forward/TlsFiles.h"

namespace {

// Messages read from the spool for one write: large enough for few system calls, small
// enough that the thread comes back to its events often.
constexpr size_t kSendBytes = 256 * 1024;
// How long one turn sends datagrams before it lets the thread's events in.
constexpr int kDatagramTurnMs = 8;
constexpr int kAcknowledgeCheckMs = 20;
constexpr int kSavePositionMs = 1000;
// On the way out, how long what the server has not acknowledged yet may take to get there.
constexpr int kStopGraceMs = 500;

std::string TargetText(const ForwardConfig& config) {
    // An IPv6 address needs brackets before its port.
    const bool ipv6 = config.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + config.host + "]" : config.host) + ":" + std::to_string(config.port);
}

// Segments small enough that dropping the oldest gives back a small part of the bound.
uint64_t SegmentBytesFor(uint64_t limitBytes) {
    constexpr uint64_t kSmallestSegment = 64 * 1024;
    return std::clamp(limitBytes / 32, kSmallestSegment, ForwardSpool::kDefaultSegmentBytes);
}

}  // namespace

ForwardSender::ForwardSender(ForwardHandover& handover, const LanguageTable& language)
    : handover(handover), language(language) {
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &ForwardSender::Connect);
    connect(&acknowledgeTimer, &QTimer::timeout, this, &ForwardSender::TakeAcknowledged);
    connect(&saveTimer, &QTimer::timeout, this, [this] {
        if (spool && spool->Begin() != savedBegin && spool->SavePosition()) {
            savedBegin = spool->Begin();
        }
    });
    resumeTimer.setSingleShot(true);
    connect(&resumeTimer, &QTimer::timeout, this, &ForwardSender::SendMore);
}

ForwardSender::~ForwardSender() = default;

void ForwardSender::Start(const ForwardConfig& wanted, const std::string& folder) {
    Stop();
    config = wanted;
    {
        std::lock_guard lock(statusMutex);
        status = {};
        status.target = TargetText(config);
        status.transport = ToAsciiUpper(TransportName(config.transport));
    }
    spool = std::make_unique<ForwardSpool>();
    if (!spool->Open(folder, config.spoolLimitBytes, SegmentBytesFor(config.spoolLimitBytes))) {
        const std::string reason =
            UserText(language, "FL_SpoolUnusable", {folder, SystemErrorText(spool->LastError())});
        spool.reset();
        return Refuse(reason);
    }
    savedBegin = spool->Begin();
    TellSpoolFindings();
    writer = std::make_unique<ForwardMessageWriter>(config.format);
    failures = 0;
    saveTimer.start(kSavePositionMs);
    UpdateCounts();
    Connect();
}

void ForwardSender::Refuse(const std::string& reason) {
    Stop();
    SetState(ForwardStatus::State::Refused, reason);
}

void ForwardSender::Stop() {
    if (Streaming() && ready) FinishStream();
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket.reset();
    }
    probe.Detach();
    ledger.Reset();
    inWrite.clear();
    ready = false;
    retryTimer.stop();
    acknowledgeTimer.stop();
    resumeTimer.stop();
    saveTimer.stop();
    if (spool) spool->SavePosition();
    spool.reset();
    writer.reset();
    SetState(ForwardStatus::State::Off);
}

// Gives what was written a moment to reach the server, so that a restart sends again only
// what it really did not take.
void ForwardSender::FinishStream() {
    QElapsedTimer waited;
    waited.start();
    // A wait may find the connection broken, which lets the socket go.
    while (waited.elapsed() < kStopGraceMs && socket &&
           socket->state() == QAbstractSocket::ConnectedState) {
        if (BufferedAboveKernel() > 0) {
            socket->waitForBytesWritten(kAcknowledgeCheckMs);
            continue;
        }
        MarkWrittenBytes();
        TakeAcknowledged();
        if (ledger.Empty()) break;
        QThread::msleep(2);
    }
    TakeAcknowledged();
}

ForwardStatus ForwardSender::Status() const {
    std::lock_guard lock(statusMutex);
    ForwardStatus now = status;
    if (now.state == ForwardStatus::State::Retrying) {
        const auto left =
            std::chrono::ceil<std::chrono::seconds>(retryAt - std::chrono::steady_clock::now());
        now.retryInSeconds = std::max(0, static_cast<int>(left.count()));
    }
    return now;
}

// ---- Lines in -----------------------------------------------------------------------------

void ForwardSender::TakeLines() {
    std::vector<ForwardBatch> batches = handover.Take();
    if (!spool) return;
    std::vector<std::string> messages;
    SyslogEntry entry;
    for (const ForwardBatch& batch : batches) {
        batch.ForEach([&](const ForwardBatch::Line& line) {
            // The line was accepted, so it parses; the rest of the entry is overwritten here.
            if (!ParseSyslogLine(line.bytes, entry)) return;
            entry.address.assign(line.address);
            entry.receivedMs = line.receivedMs;
            std::string& message = messages.emplace_back();
            writer->Append(entry, message);
        });
    }
    if (!spool->Append(messages)) {
        std::lock_guard lock(statusMutex);
        status.unwrittenReason = SystemErrorText(spool->LastError());
    }
    SendMore();
    ShortenRetryWhileLinesWait();
    UpdateCounts();
}

// ---- Connecting ---------------------------------------------------------------------------

void ForwardSender::Connect() {
    if (!spool) return;
    SetState(ForwardStatus::State::Connecting);
    if (Streaming()) return ConnectStream();
    const QHostAddress literal(QString::fromStdString(config.host));
    if (!literal.isNull()) return StartUdp(literal);
    QHostInfo::lookupHost(QString::fromStdString(config.host), this, [this](const QHostInfo& info) {
        if (!spool || ready) return;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            return Retry(info.errorString());
        }
        StartUdp(info.addresses().first());
    });
}

void ForwardSender::StartUdp(const QHostAddress& address) {
    udpTarget = address;
    socket = std::make_unique<QUdpSocket>();
    ready = true;
    failures = 0;
    SetState(ForwardStatus::State::Sending);
    sent = spool->Begin();
    SendMore();
}

void ForwardSender::ConnectStream() {
    const QString host = QString::fromStdString(config.host);
    if (config.transport == ForwardTransport::Tcp) {
        auto tcp = std::make_unique<QTcpSocket>();
        connect(tcp.get(), &QTcpSocket::connected, this, &ForwardSender::OnStreamReady);
        connect(tcp.get(), &QTcpSocket::bytesWritten, this, &ForwardSender::OnStreamWritten);
        socket = std::move(tcp);
    } else {
        std::variant<TlsFiles, ForwardProblem> files = LoadTlsFiles(config);
        if (auto* problem = std::get_if<ForwardProblem>(&files)) {
            return Refuse(ForwardProblemText(*problem, language));
        }
        const TlsFiles& tls = std::get<TlsFiles>(files);
        SetOpenKeyFile(tls.keyOpenToOthers ? config.keyFile : std::string());
        auto ssl = std::make_unique<QSslSocket>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!tls.authorities.isEmpty()) configuration.setCaCertificates(tls.authorities);
        if (!tls.certificate.isNull()) {
            configuration.setLocalCertificate(tls.certificate);
            configuration.setPrivateKey(tls.key);
        }
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl->setSslConfiguration(configuration);
        connect(ssl.get(), &QSslSocket::connected, this,
                [this] { probe.Attach(socket->socketDescriptor()); });
        connect(ssl.get(), &QSslSocket::encrypted, this, &ForwardSender::OnStreamReady);
        connect(ssl.get(), &QSslSocket::bytesWritten, this, &ForwardSender::OnStreamWritten);
        connect(ssl.get(), &QSslSocket::encryptedBytesWritten, this,
                &ForwardSender::OnStreamWritten);
        socket = std::move(ssl);
    }
    // The server says nothing worth keeping; what it sends is read and let go.
    connect(socket.get(), &QAbstractSocket::readyRead, this, [this] { socket->readAll(); });
    connect(socket.get(), &QAbstractSocket::errorOccurred, this, &ForwardSender::OnStreamLost);
    connect(socket.get(), &QAbstractSocket::disconnected, this, &ForwardSender::OnStreamLost);
    if (auto* ssl = qobject_cast<QSslSocket*>(socket.get())) {
        ssl->connectToHostEncrypted(host, config.port);
    } else {
        socket->connectToHost(host, config.port);
    }
}

void ForwardSender::OnStreamReady() {
    if (!probe.Attached()) probe.Attach(socket->socketDescriptor());
    ledger.Reset();
    inWrite.clear();
    ready = true;
    failures = 0;
    SetState(ForwardStatus::State::Sending);
    sent = spool->Begin();
    SendMore();
}

void ForwardSender::OnStreamLost() {
    if (!socket) return;
    const QString reason = socket->errorString();
    // The duplicate the probe holds still knows what the server acknowledged before it went.
    TakeAcknowledged();
    probe.Detach();
    ledger.Reset();
    inWrite.clear();
    ready = false;
    acknowledgeTimer.stop();
    socket->disconnect(this);
    socket->abort();
    // Deleting a socket from inside its own signal is not safe.
    socket.release()->deleteLater();
    if (spool) sent = spool->Begin();
    Retry(reason);
}

void ForwardSender::Retry(const QString& reason) {
    ready = false;
    failures = failures < INT_MAX ? failures + 1 : failures;
    SetState(ForwardStatus::State::Retrying, reason.toStdString());
    WaitBeforeRetry(RetryWait::Seconds(failures, LinesWait()));
}

void ForwardSender::WaitBeforeRetry(int seconds) {
    {
        std::lock_guard lock(statusMutex);
        retryAt = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    }
    retryTimer.start(seconds * 1000);
}

// Lines that come while a long wait runs shorten it: from now on each second away costs room
// in the spool.
void ForwardSender::ShortenRetryWhileLinesWait() {
    if (!retryTimer.isActive() || !LinesWait()) return;
    const int seconds = RetryWait::Seconds(failures, true);
    if (retryTimer.remainingTime() > seconds * 1000) WaitBeforeRetry(seconds);
}

bool ForwardSender::LinesWait() const {
    return spool && spool->WaitingMessages() > 0;
}

// ---- Sending ------------------------------------------------------------------------------

bool ForwardSender::Streaming() const {
    return config.transport != ForwardTransport::Udp;
}

void ForwardSender::SendMore() {
    if (!ready || !spool) return;
    if (Streaming()) {
        SendOnStream();
    } else {
        SendDatagrams();
    }
    UpdateCounts();
}

// A datagram handed to the kernel counts as delivered: nothing ever says otherwise.
void ForwardSender::SendDatagrams() {
    auto* udp = static_cast<QUdpSocket*>(socket.get());
    QElapsedTimer turn;
    turn.start();
    while (turn.elapsed() < kDatagramTurnMs) {
        const std::vector<SpooledMessage> messages = spool->Read(sent, kSendBytes);
        if (messages.empty()) return;
        for (const SpooledMessage& message : messages) {
            if (udp->writeDatagram(message.bytes.data(), static_cast<qint64>(message.bytes.size()),
                                   udpTarget, config.port) < 0 &&
                udp->error() == QAbstractSocket::TemporaryError) {
                // The kernel's buffer is full: the rest follows in a moment.
                spool->Commit(sent);
                resumeTimer.start(1);
                return;
            }
            sent = message.next;
        }
        spool->Commit(sent);
    }
    resumeTimer.start(0);
}

// One write at a time: the next is made once Qt has handed the last whole to the kernel, so
// that each write ends at a point the kernel's byte counts can be compared with.
void ForwardSender::SendOnStream() {
    if (BufferedAboveKernel() > 0) return;
    const std::vector<SpooledMessage> messages = spool->Read(sent, kSendBytes);
    if (messages.empty()) return;
    std::string framed;
    framed.reserve(kSendBytes + messages.size() * 8);
    // Encryption hides where in the bytes a message ends; on a plain stream each end is known.
    const bool plain = config.transport == ForwardTransport::Tcp;
    inWrite.clear();
    for (const SpooledMessage& message : messages) {
        AppendOctetCounted(message.bytes, framed);
        if (plain) inWrite.push_back({message.next, framed.size()});
    }
    sent = messages.back().next;
    socket->write(framed.data(), static_cast<qint64>(framed.size()));
    if (!acknowledgeTimer.isActive()) acknowledgeTimer.start(kAcknowledgeCheckMs);
}

void ForwardSender::OnStreamWritten() {
    if (!ready || BufferedAboveKernel() > 0) return;
    MarkWrittenBytes();
    TakeAcknowledged();
    SendMore();
}

// Everything before `sent` is in the kernel now: the server has it once the kernel's count
// of acknowledged bytes reaches its count of bytes written.
bool ForwardSender::MarkWrittenBytes() {
    const std::optional<uint64_t> written = probe.BytesWritten();
    if (!written) return false;
    ledger.CheckpointEach(inWrite, *written);
    inWrite.clear();
    ledger.Checkpoint(sent, *written);
    return true;
}

void ForwardSender::TakeAcknowledged() {
    if (!spool || !probe.Attached()) return;
    if (const std::optional<uint64_t> acknowledged = probe.BytesAcknowledged()) {
        if (const std::optional<SpoolPosition> delivered = ledger.Acknowledged(*acknowledged)) {
            spool->Commit(*delivered);
            UpdateCounts();
        }
    }
    if (ledger.Empty()) acknowledgeTimer.stop();
}

qint64 ForwardSender::BufferedAboveKernel() const {
    qint64 buffered = socket->bytesToWrite();
    if (const auto* ssl = qobject_cast<const QSslSocket*>(socket.get())) {
        buffered += ssl->encryptedBytesToWrite();
    }
    return buffered;
}

// ---- Status -------------------------------------------------------------------------------

void ForwardSender::SetState(ForwardStatus::State state, const std::string& reason) {
    std::lock_guard lock(statusMutex);
    status.state = state;
    status.reason = reason;
}

void ForwardSender::UpdateCounts() {
    const uint64_t lost = handover.Lost();
    std::lock_guard lock(statusMutex);
    status.waiting = spool ? spool->WaitingMessages() : 0;
    status.dropped = (spool ? spool->DroppedMessages() : 0) + lost;
    status.unwritten = spool ? spool->UnwrittenMessages() : 0;
}

void ForwardSender::TellSpoolFindings() {
    std::lock_guard lock(statusMutex);
    status.notRegularFiles = spool->NotRegularFiles();
    status.spoolSetAsideAs = spool->SetAsideAs();
    status.lostToDamage = spool->LostToDamage();
}

void ForwardSender::SetOpenKeyFile(const std::string& path) {
    std::lock_guard lock(statusMutex);
    status.openKeyFile = path;
}
