#include "core/net/IpHelperValues.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/net/AsctimeText.h"
#include "core/net/MacAddress.h"

namespace {

constexpr uint32_t kFirstWindowsState = 1;  // MIB_TCP_STATE_CLOSED
constexpr uint32_t kLastWindowsState = 12;  // MIB_TCP_STATE_DELETE_TCB
constexpr const char* kNoMask = "0.0.0.0";

}  // namespace

int TcpStateFromWindows(uint32_t mibState) {
    if (mibState < kFirstWindowsState || mibState > kLastWindowsState) {
        return 0;
    }
    return static_cast<int>(mibState);
}

uint16_t PortFromNetworkOrder(uint32_t tablePort) {
    const auto bytes = std::bit_cast<std::array<uint8_t, 4>>(tablePort);
    // The low 16 bits sit in the first two bytes on a little-endian machine, the last two on a
    // big-endian one; either way the high byte of the port comes first.
    const size_t low = std::endian::native == std::endian::little ? 0 : 2;
    return static_cast<uint16_t>(bytes[low] << 8 | bytes[low + 1]);
}

Ipv4Bytes Ipv4FromNetworkOrder(uint32_t tableAddress) {
    return std::bit_cast<Ipv4Bytes>(tableAddress);
}

std::string MaskFromPrefixLength(unsigned prefixLength) {
    constexpr unsigned kAddressBits = 32;
    if (prefixLength > kAddressBits) {
        return kNoMask;
    }
    // Shifting a 32-bit number by 32 is undefined, so the mask is made in 64 bits.
    const auto mask = static_cast<uint32_t>(~uint64_t{0} << (kAddressBits - prefixLength));
    return FormatIpv4(Ipv4Bytes{static_cast<uint8_t>(mask >> 24), static_cast<uint8_t>(mask >> 16),
                                static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)});
}

std::string MacTextFromBytes(std::span<const uint8_t> bytes) {
    MacBytes mac{};
    if (bytes.size() == mac.size()) {
        std::copy(bytes.begin(), bytes.end(), mac.begin());
    }
    return FormatMac(mac);
}

std::optional<std::chrono::sys_seconds> LeaseTimeFromTimeT(int64_t time) {
    const std::chrono::sys_seconds moment{std::chrono::seconds{time}};
    if (!IsShowableTime(moment)) {
        return std::nullopt;
    }
    return moment;
}
