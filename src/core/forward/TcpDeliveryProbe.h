#pragma once

#include <cstdint>
#include <optional>

// Asks the kernel how far a TCP connection's outgoing bytes have got. It watches a
// duplicate of the socket's descriptor, so that the counts can still be read after the
// socket's owner has closed it when the server went away: the bytes the server acknowledged
// before then are the ones not to send again.
class TcpDeliveryProbe {
  public:
    TcpDeliveryProbe() = default;
    ~TcpDeliveryProbe();
    TcpDeliveryProbe(const TcpDeliveryProbe&) = delete;
    TcpDeliveryProbe& operator=(const TcpDeliveryProbe&) = delete;

    // Watches the connected socket `descriptor` (a duplicate is kept); false when it cannot.
    bool Attach(intptr_t descriptor);
    // Lets the duplicate go.
    void Detach();
    bool Attached() const { return fd >= 0; }

    // Bytes the peer acknowledged, since the connection began (its SYN counted as one).
    std::optional<uint64_t> BytesAcknowledged() const;
    // Bytes handed to the kernel on the same count: acknowledged plus still queued.
    std::optional<uint64_t> BytesWritten() const;

  private:
    int fd = -1;
};
