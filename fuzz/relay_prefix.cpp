// The relay prefix: whatever a datagram holds, the prefix never reaches past it and names a
// router only as a monitor writes one; every prefix a monitor writes reads back as written.
//
// Input: four address bytes and two port bytes for written prefixes (IPv4, and IPv6 from the
// same bytes), then the datagram.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CanonicalAddress.h"
#include "FuzzRequire.h"
#include "core/net/Ipv4Address.h"
#include "core/net/Ipv6Address.h"
#include "core/syslog/RelayPrefix.h"

namespace {

constexpr size_t kHeaderBytes = 6;

void CheckAnyDatagram(std::string_view datagram) {
    const RelayPrefix prefix = ParseRelayPrefix(datagram);
    FUZZ_REQUIRE(prefix.length <= datagram.size());
    const size_t close = datagram.find(']');
    FUZZ_REQUIRE(prefix.length == (close == std::string_view::npos ? 0 : close + 1));
    if (!prefix.namesRouter) {
        FUZZ_REQUIRE(prefix.address.empty() && prefix.port == 0);
        return;
    }
    FUZZ_REQUIRE(IsCanonicalAddress(prefix.address));
    FUZZ_REQUIRE(prefix.port >= 0 && prefix.port <= 65535);
    FUZZ_REQUIRE(datagram.substr(0, prefix.length).find(prefix.address) != std::string::npos);
}

void CheckWrittenPrefix(const std::string& address, int32_t port, std::string_view rest) {
    const std::string prefixText = FormatRelayPrefix(address, port);
    FUZZ_REQUIRE(prefixText.size() <= kMaxRelayPrefix);
    const std::string datagram = BuildRelayDatagram(rest, address, port);
    FUZZ_REQUIRE(HasRelayMarker(datagram));
    const RelayPrefix prefix = ParseRelayPrefix(datagram);
    FUZZ_REQUIRE(prefix.length == prefixText.size());
    FUZZ_REQUIRE(prefix.namesRouter && prefix.address == address && prefix.port == port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::string_view datagram(reinterpret_cast<const char*>(data) + kHeaderBytes,
                                    size - kHeaderBytes);
    CheckAnyDatagram(datagram);
    const int32_t port = data[4] << 8 | data[5];
    CheckWrittenPrefix(FormatIpv4({data[0], data[1], data[2], data[3]}), port, datagram);
    // The same bytes at both ends of an IPv6 address, so that runs of zeros come and go.
    const Ipv6Bytes v6{data[0], data[1], data[2], data[3], 0,       0,       0,       0,
                       0,       0,       0,       0,       data[0], data[1], data[2], data[3]};
    CheckWrittenPrefix(FormatIpv6(v6), port, datagram);
    return 0;
}
