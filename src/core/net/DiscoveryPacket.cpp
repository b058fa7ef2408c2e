/*
 * Builds the fixed discovery request and turns a router's reply into display texts, reading each
 * field at a fixed offset.
 */
#include "core/net/DiscoveryPacket.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

namespace {

constexpr uint8_t kMarker = 0xDD;
constexpr uint8_t kOpcode = 0x80;
constexpr size_t kAddressOffset = 4;
constexpr size_t kMaskOffset = 8;
constexpr size_t kMacOffset = 12;
// The MAC address is the last field read, so a reply needs 12 + 6 = 18 bytes. Longer ones are
// accepted and their tail is ignored.
constexpr size_t kResponseLength = kMacOffset + 6;

Ipv4Bytes Ipv4At(std::span<const uint8_t> datagram, size_t offset) {
    return {datagram[offset], datagram[offset + 1], datagram[offset + 2], datagram[offset + 3]};
}

}  // namespace

DiscoveryRequest BuildDiscoveryRequest() {
    return {kMarker, kOpcode, 0x0B, 0x00, 'Q', 'U', 'O', 'L', 'M', 'A', 'R'};
}

std::optional<DiscoveredRouter> ParseDiscoveryResponse(std::span<const uint8_t> datagram) {
    // The length is tested first, which keeps the opcode test and the field reads below within the
    // datagram.
    if (datagram.size() < kResponseLength || datagram[1] != kOpcode) {
        return std::nullopt;
    }
    return DiscoveredRouter{FormatIpv4(Ipv4At(datagram, kAddressOffset)),
                            FormatIpv4(Ipv4At(datagram, kMaskOffset)),
                            FormatMac(datagram.subspan<kMacOffset, 6>())};
}
