#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The "[RIP=address RPORT=port]" prefix that a relaying monitor puts in front of a line to
// name the router it came from.
struct RelayPrefix {
    size_t length = 0;        // bytes up to and including the first ']'; 0 when there is none
    bool wellFormed = false;  // an address and a port could be read from it
    std::string address;
    int32_t port = 0;
};

// True when the datagram carries a relay prefix (it begins with "[RI").
bool HasRelayMarker(std::string_view datagram);

// Reads the prefix of a datagram that has the relay marker.
RelayPrefix ParseRelayPrefix(std::string_view datagram);

// "[RIP=%s RPORT=%d]" of the given sender.
std::string FormatRelayPrefix(std::string_view address, int32_t port);

// The datagram sent to the relay host: the prefix naming the sender, then the line unchanged.
std::string BuildRelayDatagram(std::string_view line, std::string_view senderAddress,
                               int32_t senderPort);
