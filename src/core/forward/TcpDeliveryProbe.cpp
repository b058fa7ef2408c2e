#include "core/forward/TcpDeliveryProbe.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>  // glibc's tcp_info lacks tcpi_bytes_acked
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>

TcpDeliveryProbe::~TcpDeliveryProbe() {
    Detach();
}

bool TcpDeliveryProbe::Attach(intptr_t descriptor) {
    Detach();
    if (descriptor < 0) return false;
    // A duplicate keeps the connection's counts readable after the owner closes its own.
    fd = fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
    return fd >= 0;
}

void TcpDeliveryProbe::Detach() {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::optional<uint64_t> TcpDeliveryProbe::BytesAcknowledged() const {
    if (fd < 0) return std::nullopt;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    // An older kernel fills less of the structure; the field must be among what it filled.
    if (length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return std::nullopt;
    return info.tcpi_bytes_acked;
}

std::optional<uint64_t> TcpDeliveryProbe::BytesWritten() const {
    if (fd < 0) return std::nullopt;
    // The queue is read before the acknowledged count: bytes acknowledged in between are then
    // counted twice, never missed, so a message is never taken as delivered too early.
    int queued = 0;
    if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
    const std::optional<uint64_t> acknowledged = BytesAcknowledged();
    if (!acknowledged) return std::nullopt;
    return *acknowledged + static_cast<uint64_t>(queued);
}
