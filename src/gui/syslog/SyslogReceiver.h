#pragma once

#include <sys/socket.h>
#include <QUdpSocket>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "core/listening/ListenResult.h"
#include "core/syslog/DatagramBatch.h"
#include "core/syslog/SenderShedding.h"
#include "gui/threads/ThreadWorker.h"

// Lives on the receive thread: drains the kernel's queue of the syslog socket as fast as it
// fills, in batches, so that nothing is lost while the GUI thread is busy.
class SyslogReceiver : public ThreadWorker {
    Q_OBJECT
  public:
    using OpenResult = ListenResult;

    SyslogReceiver(DatagramHandover& handover, const KnownSenders& known,
                   std::function<void()> wakeGui);

    // Both run on the receive thread. The port is bound on IPv4 and, where the machine has
    // IPv6, on IPv6 as well; the result is IPv4's, which the routers use.
    OpenResult Open(int port);
    void Close();
    // Whether the IPv6 socket opened with the last Open; any thread may ask.
    bool Ipv6Open() const { return ipv6Open_; }

    // The bound socket, for sending relayed datagrams from the same port; -1 when closed.
    qintptr Descriptor() const { return descriptor_; }

    // Datagrams longer than the monitor reads, dropped here; any thread may ask.
    uint64_t Oversized() const { return oversized_; }
    // Datagrams shed while the GUI thread was behind, from senders it did not know.
    uint64_t ShedFromUnknown() const { return shedFromUnknown_; }
    // Datagrams read from the kernel, whatever became of them.
    uint64_t Read() const { return read_; }
    // Datagrams the system dropped before they could be read (a full receive buffer), over
    // every socket opened here; up to date after each drain.
    uint64_t SystemDropped() const { return systemDropped_; }

  private:
    static constexpr size_t kBurst = 64;

    void Drain();
    void DrainIpv6();
    void OpenIpv6(int port);
    bool ReadBurst();
    void KeepBurst(const std::array<mmsghdr, kBurst>& messages, size_t received);
    bool Keeps(const mmsghdr& message, uint64_t& shed);
    void ReadOneQueued();
    void Hand();
    void MakeRoomFor(size_t datagrams);
    void Keep(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort, int64_t receivedMs);
    void LookAtBacklog();
    void LookAtSystemDrops();
    // What the kernel dropped at the IPv4 and IPv6 sockets open now.
    uint64_t OpenSocketsDrops() const;

    DatagramHandover& handover_;
    std::function<void()> wakeGui_;
    std::unique_ptr<QUdpSocket> socket_;
    // Apart from the IPv4 socket, so that the routers' datagrams keep their path unchanged.
    std::unique_ptr<QUdpSocket> ipv6Socket_;
    std::atomic<bool> ipv6Open_{false};
    DatagramBatch batch_;
    size_t slotBytes_ = 256;  // each datagram's room in the next burst
    std::atomic<qintptr> descriptor_{-1};
    SenderShedding shedding_;
    std::atomic<uint64_t> oversized_{0};
    std::atomic<uint64_t> shedFromUnknown_{0};
    std::atomic<uint64_t> read_{0};
    uint64_t closedSocketsDropped_ = 0;  // receive thread only
    std::atomic<uint64_t> systemDropped_{0};
};
