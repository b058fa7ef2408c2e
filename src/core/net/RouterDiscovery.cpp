#include "core/net/RouterDiscovery.h"

#include <algorithm>

DiscoveryRequest RouterDiscovery::BeginDiscovery() {
    discovering = true;
    listedAddresses.clear();
    return BuildDiscoveryRequest();
}

std::optional<RouterDiscovery::Row> RouterDiscovery::Accept(std::span<const uint8_t> datagram) {
    if (!discovering) {
        return std::nullopt;
    }
    std::optional<DiscoveredRouter> router = ParseDiscoveryResponse(datagram);
    if (!router) {
        return std::nullopt;
    }
    const auto listed = std::find(listedAddresses.begin(), listedAddresses.end(), router->ip);
    // A known address keeps its place, so its index is the row to replace. This comes before the
    // limit test, so a full list still takes updates of its rows.
    if (listed != listedAddresses.end()) {
        return Row{std::move(*router), static_cast<size_t>(listed - listedAddresses.begin())};
    }
    if (listedAddresses.size() >= kMaxRows) {
        return std::nullopt;
    }
    listedAddresses.push_front(router->ip);
    return Row{std::move(*router), std::nullopt};
}
