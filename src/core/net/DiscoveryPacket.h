#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

using DiscoveryRequest = std::array<uint8_t, 11>;

// One row of the on-line routers list, in the texts it is shown with.
struct DiscoveredRouter {
    std::string ip;    // "192.168.1.1"
    std::string mask;  // "255.255.255.0"
    std::string mac;   // "00-11-22-AA-BB-0C"
};

// The 11-byte discovery request: marker, opcode, length 11 low byte first, "QUOLMAR".
DiscoveryRequest BuildDiscoveryRequest();

// Reads a discovery response: byte 1 is the opcode, then from byte 4 the router's address,
// mask and MAC address. Nothing for a datagram with another opcode, or one too short to hold
// all three fields (its row would show bytes that never arrived).
std::optional<DiscoveredRouter> ParseDiscoveryResponse(std::span<const uint8_t> datagram);
