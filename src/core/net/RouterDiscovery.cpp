#include "net/RouterDiscovery.h"

DiscoveryRequest RouterDiscovery::BeginDiscovery() {
    discovering = true;
    return BuildDiscoveryRequest();
}

std::optional<DiscoveredRouter> RouterDiscovery::Accept(std::span<const uint8_t> datagram) const {
    if (!discovering) {
        return std::nullopt;
    }
    return ParseDiscoveryResponse(datagram);
}
