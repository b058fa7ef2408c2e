#include "gui/syslog/SyslogReceiver.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QDateTime>

#include <algorithm>
#include <array>
#include <chrono>

#include "core/syslog/DatagramHandover.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

// Bursts read per notification before the thread's event loop gets a turn (to close the
// socket, say); whatever is left raises the next notification at once.
constexpr int kBurstsPerWake = 256;
// Room for bursts while the GUI thread is busy; the kernel's default holds ~200 datagrams.
constexpr int kReceiveBufferBytes = 32 * 1024 * 1024;

void EnlargeReceiveBuffer(int fd) {
    int bytes = kReceiveBufferBytes;
    // The forced form passes net.core.rmem_max where the process is allowed to.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
}

SyslogReceiver::OpenResult ResultOf(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::SocketAccessError:
            return SyslogReceiver::OpenResult::PermissionDenied;
        case QAbstractSocket::AddressInUseError:
            return SyslogReceiver::OpenResult::PortInUse;
        default:
            return SyslogReceiver::OpenResult::Failed;
    }
}

// What the kernel dropped at this socket: it counts them per socket, for the socket's life.
uint64_t SocketDrops(int fd) {
    std::array<uint32_t, SK_MEMINFO_VARS> info{};
    socklen_t length = sizeof info;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info.data(), &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(uint32_t)) {
        return 0;
    }
    return info[SK_MEMINFO_DROPS];
}

// The slot for each datagram of the next burst: as long as the longest of the last one, so
// that steady traffic is read in place and packed, and a longer datagram costs one copy.
size_t SlotBytesAfter(size_t longest) {
    constexpr size_t kShortestSlot = 64;
    constexpr size_t kSlotStep = 16;
    const size_t rounded = (longest + kSlotStep - 1) / kSlotStep * kSlotStep;
    return std::clamp(rounded, kShortestSlot, kMaxSyslogDatagram);
}

}  // namespace

SyslogReceiver::SyslogReceiver(DatagramHandover& handover, const KnownSenders& known,
                               std::function<void()> wakeGui)
    : handover_(handover), wakeGui_(std::move(wakeGui)), shedding_(known) {}

SyslogReceiver::OpenResult SyslogReceiver::Open(int port) {
    Close();
    // Never cut a port to 16 bits, and never let 0 bind a random one.
    if (port < 1 || port > 65535) return OpenResult::InvalidPort;
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                      QAbstractSocket::DontShareAddress)) {
        return ResultOf(socket->error());
    }
    EnlargeReceiveBuffer(static_cast<int>(socket->socketDescriptor()));
    connect(socket.get(), &QUdpSocket::readyRead, this, &SyslogReceiver::Drain);
    descriptor_ = socket->socketDescriptor();
    socket_ = std::move(socket);
    OpenIpv6(port);
    return OpenResult::Opened;
}

void SyslogReceiver::OpenIpv6(int port) {
    auto socket = std::make_unique<QUdpSocket>();
    // Bound to IPv6's any-address only, so that IPv4 stays with its own socket.
    if (!socket->bind(QHostAddress::AnyIPv6, static_cast<quint16>(port),
                      QAbstractSocket::DontShareAddress)) {
        return;
    }
    EnlargeReceiveBuffer(static_cast<int>(socket->socketDescriptor()));
    connect(socket.get(), &QUdpSocket::readyRead, this, &SyslogReceiver::DrainIpv6);
    ipv6Socket_ = std::move(socket);
    ipv6Open_ = true;
}

void SyslogReceiver::Close() {
    if (socket_) {
        closedSocketsDropped_ += OpenSocketsDrops();
        systemDropped_ = closedSocketsDropped_;
    }
    descriptor_ = -1;
    socket_.reset();
    ipv6Socket_.reset();
    ipv6Open_ = false;
    batch_ = DatagramBatch();
}

// IPv6 senders are few beside the routers: one datagram per read does.
void SyslogReceiver::DrainIpv6() {
    std::array<char, kMaxSyslogDatagram + 1> buffer;
    LookAtBacklog();
    for (int round = 0; round < kBurstsPerWake * int{kBurst}; ++round) {
        QHostAddress sender;
        quint16 port = 0;
        const qint64 length =
            ipv6Socket_->readDatagram(buffer.data(), buffer.size(), &sender, &port);
        if (length < 0) break;
        ++read_;
        if (static_cast<size_t>(length) > kMaxSyslogDatagram) {
            ++oversized_;
            continue;
        }
        const Q_IPV6ADDR raw = sender.toIPv6Address();
        Ipv6Bytes address;
        std::copy(std::begin(raw.c), std::end(raw.c), address.begin());
        if (shedding_.Sheds(Ipv6SenderKey(address))) {
            ++shedFromUnknown_;
            continue;
        }
        MakeRoomFor(1);
        if (!batch_.AddFromIpv6(std::string_view(buffer.data(), static_cast<size_t>(length)),
                                address, port, QDateTime::currentMSecsSinceEpoch())) {
            handover_.CountLost(1);
        }
    }
    Hand();
    LookAtSystemDrops();
}

void SyslogReceiver::Drain() {
    for (int round = 0; round < kBurstsPerWake && ReadBurst(); ++round) {
    }
    MakeRoomFor(1);
    ReadOneQueued();
    Hand();
    LookAtSystemDrops();
}

// Once a drain has read what was waiting, every drop before it is counted.
uint64_t SyslogReceiver::OpenSocketsDrops() const {
    const uint64_t ipv6 =
        ipv6Socket_ ? SocketDrops(static_cast<int>(ipv6Socket_->socketDescriptor())) : 0;
    return SocketDrops(static_cast<int>(descriptor_.load())) + ipv6;
}

void SyslogReceiver::LookAtSystemDrops() {
    systemDropped_ = closedSocketsDropped_ + OpenSocketsDrops();
}

// Hands the batch over when the next read might not fit in it.
void SyslogReceiver::MakeRoomFor(size_t datagrams) {
    if (!batch_.HasRoomFor(datagrams, kMaxSyslogDatagram)) Hand();
}

void SyslogReceiver::Keep(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort,
                          int64_t receivedMs) {
    // Only fails when no memory can be had for a batch.
    if (!batch_.Add(bytes, senderIpv4, senderPort, receivedMs)) handover_.CountLost(1);
}

void SyslogReceiver::LookAtBacklog() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    shedding_.Update(handover_.Level(),
                     std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Reads up to a burst of datagrams with one system call, straight into the batch; true when
// more may be waiting.
bool SyslogReceiver::ReadBurst() {
    // The part of a datagram longer than its slot.
    static thread_local std::array<std::array<char, kMaxSyslogDatagram>, kBurst> rests;
    // Room for the slots, and for joining each datagram to its rest should it be long.
    if (!batch_.HasRoomFor(kBurst, slotBytes_ + kMaxSyslogDatagram)) Hand();
    char* room = batch_.ReserveSlots(kBurst, slotBytes_, kMaxSyslogDatagram);
    // Without memory for a batch the burst is still read, to be counted and dropped.
    const size_t slotBytes = room ? slotBytes_ : 0;
    std::array<mmsghdr, kBurst> messages{};
    std::array<std::array<iovec, 2>, kBurst> vectors;
    std::array<sockaddr_in, kBurst> senders;
    for (size_t i = 0; i < kBurst; ++i) {
        // Both parts together hold the longest datagram the monitor takes, so that the kernel
        // marks a longer one as cut.
        vectors[i] = {iovec{room + i * slotBytes, slotBytes},
                      iovec{rests[i].data(), kMaxSyslogDatagram - slotBytes}};
        messages[i].msg_hdr.msg_iov = vectors[i].data();
        messages[i].msg_hdr.msg_iovlen = vectors[i].size();
        messages[i].msg_hdr.msg_name = &senders[i];
        messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    const int fd = static_cast<int>(descriptor_.load());
    const int received = recvmmsg(fd, messages.data(), kBurst, MSG_DONTWAIT, nullptr);
    if (received <= 0) return false;
    read_ += static_cast<uint64_t>(received);
    if (!room) {
        handover_.CountLost(static_cast<uint64_t>(received));
        return received == kBurst;
    }
    KeepBurst(messages, static_cast<size_t>(received));
    return received == kBurst;
}

// False for a datagram to drop: cut by the kernel, or shed (counted in `shed`).
bool SyslogReceiver::Keeps(const mmsghdr& message, uint64_t& shed) {
    // A datagram longer than the monitor reads was cut by the kernel: drop it whole.
    if (message.msg_hdr.msg_flags & MSG_TRUNC) {
        ++oversized_;
        return false;
    }
    const auto& from = *static_cast<const sockaddr_in*>(message.msg_hdr.msg_name);
    if (!shedding_.Sheds(ntohl(from.sin_addr.s_addr))) return true;
    ++shed;
    return false;
}

// Records where each kept datagram of the burst lies. Their bytes stay where the kernel put
// them unless one before them was dropped: then they move down, still in the cache, so that
// a flood that is shed does not fill batches with holes.
void SyslogReceiver::KeepBurst(const std::array<mmsghdr, kBurst>& messages, size_t received) {
    // One reading of the clock serves the burst: its datagrams came within microseconds.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    LookAtBacklog();
    std::array<bool, kBurst> kept;
    size_t inSlots = 0;
    size_t longest = 0;
    uint64_t shed = 0;
    for (size_t i = 0; i < received; ++i) {
        kept[i] = Keeps(messages[i], shed);
        if (!kept[i]) continue;
        longest = std::max<size_t>(longest, messages[i].msg_len);
        if (messages[i].msg_len <= slotBytes_) ++inSlots;
    }
    if (shed) shedFromUnknown_ += shed;
    batch_.FillSlots(received, inSlots, longest > slotBytes_);
    for (size_t i = 0; i < received; ++i) {
        if (!kept[i]) continue;
        const msghdr& message = messages[i].msg_hdr;
        const size_t length = messages[i].msg_len;
        const auto& from = *static_cast<const sockaddr_in*>(message.msg_name);
        const uint32_t sender = ntohl(from.sin_addr.s_addr);
        const uint16_t port = ntohs(from.sin_port);
        if (length <= slotBytes_) {
            batch_.KeepSlot(i, length, sender, port, now);
        } else {
            const iovec& rest = message.msg_iov[1];
            batch_.KeepLongSlot(
                i, std::string_view(static_cast<const char*>(rest.iov_base), length - slotBytes_),
                sender, port, now);
        }
    }
    if (longest) slotBytes_ = SlotBytesAfter(longest);
}

// Qt keeps the socket's read notifications off until a datagram is read through it, so
// each drain ends with one read of its own; a datagram that raced in is kept.
void SyslogReceiver::ReadOneQueued() {
    std::array<char, kMaxSyslogDatagram + 1> buffer;
    QHostAddress sender;
    quint16 port = 0;
    const qint64 length = socket_->readDatagram(buffer.data(), buffer.size(), &sender, &port);
    if (length < 0) return;
    ++read_;
    if (static_cast<size_t>(length) > kMaxSyslogDatagram) {
        ++oversized_;
        return;
    }
    if (shedding_.Sheds(sender.toIPv4Address())) {
        ++shedFromUnknown_;
        return;
    }
    Keep(std::string_view(buffer.data(), static_cast<size_t>(length)), sender.toIPv4Address(), port,
         QDateTime::currentMSecsSinceEpoch());
}

void SyslogReceiver::Hand() {
    if (batch_.Empty()) return;
    if (handover_.Push(batch_)) wakeGui_();
}
