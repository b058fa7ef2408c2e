#pragma once

#include <QUdpSocket>
#include <atomic>
#include <functional>
#include <memory>

#include "syslog/DatagramBatch.h"
#include "threads/ThreadWorker.h"

class DatagramHandover;

// Lives on the receive thread: drains the kernel's queue of the syslog socket as fast as it
// fills, in batches, so that nothing is lost while the GUI thread is busy.
class SyslogReceiver : public ThreadWorker {
    Q_OBJECT
  public:
    enum class OpenResult { Opened, InvalidPort, PermissionDenied, PortInUse, Failed };

    SyslogReceiver(DatagramHandover& handover, std::function<void()> wakeGui);

    // Both run on the receive thread.
    OpenResult Open(int port);
    void Close();

    // The bound socket, for sending relayed datagrams from the same port; -1 when closed.
    qintptr Descriptor() const { return descriptor_; }

    // Datagrams longer than the monitor reads, dropped here; any thread may ask.
    uint64_t Oversized() const { return oversized_; }

  private:
    void Drain();
    bool ReadBurst();
    void ReadOneQueued();
    void Hand();
    void MakeRoomFor(size_t datagrams);
    void Keep(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort, int64_t receivedMs);

    DatagramHandover& handover_;
    std::function<void()> wakeGui_;
    std::unique_ptr<QUdpSocket> socket_;
    DatagramBatch batch_;
    std::atomic<qintptr> descriptor_{-1};
    std::atomic<uint64_t> oversized_{0};
};
