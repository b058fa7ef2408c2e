#include "core/syslog/RelayOutbox.h"

#include <cerrno>
#include <utility>

namespace {

// The errors after which the same send succeeds once the socket has room again.
bool WouldSucceedLater(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EINTR;
}

}  // namespace

RelayOutbox::RelayOutbox(size_t maxBytes, Send send) : maxBytes(maxBytes), send(std::move(send)) {}

void RelayOutbox::Relay(std::string datagram) {
    // Behind datagrams already waiting it must wait too, to keep the order.
    if (waiting.empty() && TrySend(datagram)) return;
    if (waitingBytes + datagram.size() > maxBytes) {
        ++lost;
        return;
    }
    waitingBytes += datagram.size();
    waiting.push_back(std::move(datagram));
}

bool RelayOutbox::Flush() {
    while (!waiting.empty() && TrySend(waiting.front())) {
        waitingBytes -= waiting.front().size();
        waiting.pop_front();
    }
    return waiting.empty();
}

bool RelayOutbox::TrySend(std::string_view datagram) {
    const int error = send(datagram);
    if (error == 0) return true;
    if (WouldSucceedLater(error)) return false;
    ++lost;
    return true;
}
