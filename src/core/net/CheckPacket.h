#pragma once

#include <array>
#include <cstdint>
#include <span>

// Byte 1 of a check request: which kind of check it is.
enum class CheckCommand : uint8_t {
    Request = 0x83,    // sent to one router that is known to reach us directly
    Broadcast = 0x84,  // sent to every router on the LAN
};

using CheckRequest = std::array<uint8_t, 5>;

// The 5-byte check request for the given command.
CheckRequest BuildCheckRequest(CheckCommand command);

// True when a datagram received on the check socket answers a broadcast check: only its
// second byte is looked at, the routers fill the rest as they like.
bool IsCheckResponse(std::span<const uint8_t> datagram);
