#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The "[RIP=address RPORT=port]" prefix that a relaying monitor puts in front of a line to
// name the router it came from.
struct RelayPrefix {
    size_t length = 0;  // bytes up to and including the first ']'; 0 when there is none
    // Only an address in the one text form a monitor writes (dotted IPv4, or IPv6 as RFC 5952
    // has it), with a decimal port of 0 to 65535,
    // may name a router: any other text a sender likes would take a slot of the table.
    bool namesRouter = false;
    std::string address;  // set only when the prefix names a router
    int32_t port = 0;
};

// Longest prefix a monitor writes: "[RIP=" and the longest text of an IPv6 address (39 bytes),
// then " RPORT=65535]".
constexpr size_t kMaxRelayPrefix = 57;

// True when the datagram carries a relay prefix (it begins with "[RI").
bool HasRelayMarker(std::string_view datagram);

// Reads the prefix of a datagram that has the relay marker.
RelayPrefix ParseRelayPrefix(std::string_view datagram);

// "[RIP=%s RPORT=%d]" of the given sender.
std::string FormatRelayPrefix(std::string_view address, int32_t port);

// The datagram sent to the relay host: the prefix naming the sender, then the line unchanged.
std::string BuildRelayDatagram(std::string_view line, std::string_view senderAddress,
                               int32_t senderPort);
