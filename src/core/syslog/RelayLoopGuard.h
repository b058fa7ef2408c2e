#pragma once

#include <cstdint>
#include <vector>

// Keeps relaying from going round in circles. A datagram is never sent back to the socket it
// came from, which is what two monitors relaying to each other would do with every line, and
// nothing is sent to this monitor's own syslog socket, which would take each line in again.
// Addresses are IPv4 in host byte order.
class RelayLoopGuard {
  public:
    // Where relayed datagrams go.
    void SetTarget(uint32_t address, uint16_t port);
    // The port the monitor's syslog socket listens on, on every local address; 0 when closed.
    void SetOwnSocket(uint16_t port, std::vector<uint32_t> localAddresses);

    // Whether a datagram received from `senderAddress`:`senderPort` may go to the target.
    bool MayRelayFrom(uint32_t senderAddress, uint16_t senderPort) const {
        return !targetIsOwnSocket_ &&
               (senderAddress != targetAddress_ || senderPort != targetPort_);
    }

  private:
    void UpdateOwnTarget();

    uint32_t targetAddress_ = 0;
    uint16_t targetPort_ = 0;
    uint16_t ownPort_ = 0;
    std::vector<uint32_t> localAddresses_;
    bool targetIsOwnSocket_ = false;
};
