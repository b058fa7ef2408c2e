// The relay prefix: whatever a datagram holds, the prefix never reaches past it and names a
// router only as a monitor writes one; every prefix a monitor writes reads back as written.
//
// Input: four address bytes and two port bytes for a written prefix, then the datagram.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "core/net/Ipv4Address.h"
#include "core/syslog/RelayPrefix.h"

namespace {

constexpr size_t kHeaderBytes = 6;

bool IsCanonicalIpv4(const std::string& text) {
    const auto parsed = ParseIpv4(text);
    return parsed && FormatIpv4(*parsed) == text;
}

void CheckAnyDatagram(std::string_view datagram) {
    const RelayPrefix prefix = ParseRelayPrefix(datagram);
    FUZZ_REQUIRE(prefix.length <= datagram.size());
    const size_t close = datagram.find(']');
    FUZZ_REQUIRE(prefix.length == (close == std::string_view::npos ? 0 : close + 1));
    if (!prefix.namesRouter) {
        FUZZ_REQUIRE(prefix.address.empty() && prefix.port == 0);
        return;
    }
    FUZZ_REQUIRE(IsCanonicalIpv4(prefix.address));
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
    CheckWrittenPrefix(FormatIpv4({data[0], data[1], data[2], data[3]}), data[4] << 8 | data[5],
                       datagram);
    return 0;
}
