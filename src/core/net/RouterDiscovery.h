#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "net/DiscoveryPacket.h"

// Which datagrams of the discovery socket become rows. Answers are taken only once a
// discovery was started, and from then on for good: a router that answers late is still
// worth listing, and the page clears the list itself before each new discovery.
class RouterDiscovery {
  public:
    // Marks the discovery as started and gives the request to broadcast.
    DiscoveryRequest BeginDiscovery();

    bool Discovering() const { return discovering; }

    // The row a received datagram adds, if any.
    std::optional<DiscoveredRouter> Accept(std::span<const uint8_t> datagram) const;

  private:
    bool discovering = false;
};
