#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

// Relayed datagrams on their way out, in order. A send the socket cannot take now (its send
// buffer full, the device's queue full) leaves that datagram, and every later one, waiting
// here until the socket takes them; what does not fit in the bound, or what the system
// refuses for good, is lost and counted.
class RelayOutbox {
  public:
    // Sends one datagram: 0, or the errno of the failed send.
    using Send = std::function<int(std::string_view datagram)>;

    RelayOutbox(size_t maxBytes, Send send);

    void Relay(std::string datagram);
    // Sends what waits, as far as the socket takes it. True when nothing waits any more.
    bool Flush();

    bool Waiting() const { return !waiting.empty(); }
    uint64_t Lost() const { return lost; }

  private:
    // False when the socket cannot take it now; a datagram refused for good counts as sent.
    bool TrySend(std::string_view datagram);

    const size_t maxBytes;
    Send send;
    std::deque<std::string> waiting;
    size_t waitingBytes = 0;
    uint64_t lost = 0;
};
