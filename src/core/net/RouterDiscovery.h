#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "core/net/DiscoveryPacket.h"

// Which datagrams of the discovery socket become rows, and where. Answers are taken only
// once a discovery was started, and from then on for good: a router that answers late is
// still worth listing. Each new discovery starts an empty list (the page clears its rows at
// the same time).
//
// The list keeps one row per router address, newest first, and at most as many rows as the
// store has router slots: any LAN host can send answers, and a flood of them must neither
// grow the list nor bury the real routers under copies.
class RouterDiscovery {
  public:
    static constexpr size_t kMaxRows = 255;

    // What an accepted answer does to the list.
    struct Row {
        DiscoveredRouter router;
        // The row, counted from the top, that the answer replaces; none for a new row that
        // goes on top.
        std::optional<size_t> replaces;
    };

    // Marks the discovery as started, empties the list and gives the request to broadcast.
    DiscoveryRequest BeginDiscovery();

    bool Discovering() const { return discovering; }

    // The row a received datagram adds or replaces, if any.
    std::optional<Row> Accept(std::span<const uint8_t> datagram);

  private:
    bool discovering = false;
    std::deque<std::string> listedAddresses;  // top first, as shown
};
