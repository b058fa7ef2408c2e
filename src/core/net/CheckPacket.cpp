#include "core/net/CheckPacket.h"

namespace {
constexpr uint8_t kMarker = 0xDD;
constexpr uint8_t kRequestLength = 5;
}  // namespace

CheckRequest BuildCheckRequest(CheckCommand command) {
    return {kMarker, static_cast<uint8_t>(command), 0x00, kRequestLength, 0x00};
}

bool IsCheckResponse(std::span<const uint8_t> datagram) {
    return datagram.size() >= 2 && datagram[1] == static_cast<uint8_t>(CheckCommand::Broadcast);
}
