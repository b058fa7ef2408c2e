// The readers of the system's files and of discovery answers, over any text: every row they
// give shows dotted addresses (as the kernel's tables give them, or as a file writes them)
// and decimal ports, the network tables come sorted, the leases lie within the years their
// dates can show, and no answer gives a row for bytes that never arrived.
//
// Input: a byte that picks the reader, then the file's text or the datagram.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FuzzRequire.h"
#include "core/net/AsctimeText.h"
#include "core/net/DhclientLease.h"
#include "core/net/DiscoveryPacket.h"
#include "core/net/Ipv4Address.h"
#include "core/net/ProcNetTable.h"
#include "core/net/ResolvConf.h"
#include "core/net/RouteTable.h"
#include "core/net/SystemdLease.h"

namespace {

using Endpoint = std::tuple<Ipv4Bytes, int>;

bool IsPrintable(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

Ipv4Bytes DottedAddress(const std::string& text) {
    const std::optional<Ipv4Bytes> address = ParseIpv4(text);
    FUZZ_REQUIRE(address && FormatIpv4(*address) == text);
    return *address;
}

int DecimalPort(const std::string& text) {
    FUZZ_REQUIRE(!text.empty() && text.size() <= 5 && (text == "0" || text[0] != '0'));
    int port = 0;
    for (char c : text) {
        FUZZ_REQUIRE(c >= '0' && c <= '9');
        port = port * 10 + (c - '0');
    }
    FUZZ_REQUIRE(port <= 65535);
    return port;
}

size_t LineCount(std::string_view text) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void CheckTcp(std::string_view text) {
    const std::vector<TcpRow> rows = ParseProcNetTcp(text);
    FUZZ_REQUIRE(rows.size() <= LineCount(text));
    std::optional<Endpoint> previous;
    for (const TcpRow& row : rows) {
        const Endpoint local{DottedAddress(row.localAddress), DecimalPort(row.localPort)};
        FUZZ_REQUIRE(!previous || *previous <= local);
        previous = local;
        FUZZ_REQUIRE(row.state >= 0 && row.state <= 12);
        FUZZ_REQUIRE(!row.stateKey.empty() && IsPrintable(row.stateKey));
        FUZZ_REQUIRE(row.foreign.empty() == (row.state == 2));
        if (row.foreign.empty()) continue;
        const size_t separator = row.foreign.find(" : ");
        FUZZ_REQUIRE(separator != std::string::npos);
        DottedAddress(row.foreign.substr(0, separator));
        DecimalPort(row.foreign.substr(separator + 3));
    }
}

void CheckUdp(std::string_view text) {
    const std::vector<UdpRow> rows = ParseProcNetUdp(text);
    FUZZ_REQUIRE(rows.size() <= LineCount(text));
    std::optional<Endpoint> previous;
    for (const UdpRow& row : rows) {
        const Endpoint local{DottedAddress(row.localAddress), DecimalPort(row.localPort)};
        FUZZ_REQUIRE(!previous || *previous <= local);
        previous = local;
    }
}

void CheckRoute(std::string_view text) {
    if (const auto gateway = DefaultGateway(text, "eth0")) DottedAddress(*gateway);
}

// The text before the first NUL is resolv.conf, the rest the stub's upstream file.
void CheckResolvConf(std::string_view text) {
    const size_t nul = std::min(text.find('\0'), text.size());
    const std::string_view resolvConf = text.substr(0, nul);
    const std::string_view upstream = text.substr(std::min(nul + 1, text.size()));
    const std::vector<std::string> named = ParseNameservers(resolvConf);
    FUZZ_REQUIRE(named.size() <= LineCount(resolvConf));
    // Shown as written in the file, which may put leading zeros in a part.
    for (const std::string& server : named) FUZZ_REQUIRE(ParseIpv4(server));
    const std::vector<std::string> upstreamNamed = ParseNameservers(upstream);
    const std::vector<std::string> shown = DnsServers(resolvConf, upstream);
    FUZZ_REQUIRE(named.empty() || !shown.empty());
    FUZZ_REQUIRE(shown == named || shown == upstreamNamed);
}

void CheckLease(const std::optional<DhcpLease>& lease) {
    if (!lease) return;
    FUZZ_REQUIRE(ParseIpv4(lease->address) && ParseIpv4(lease->server));
    FUZZ_REQUIRE(IsShowableTime(lease->obtained) && IsShowableTime(lease->expires));
    FUZZ_REQUIRE(lease->obtained <= lease->expires);
}

void CheckDiscovery(std::string_view bytes) {
    const std::span<const uint8_t> datagram(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size());
    const auto router = ParseDiscoveryResponse(datagram);
    if (!router) return;
    FUZZ_REQUIRE(datagram.size() >= 18);
    FUZZ_REQUIRE(DottedAddress(router->ip) ==
                 (Ipv4Bytes{datagram[4], datagram[5], datagram[6], datagram[7]}));
    DottedAddress(router->mask);
    FUZZ_REQUIRE(router->mac.size() == 17 && IsPrintable(router->mac));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
        case 0:
            CheckTcp(text);
            break;
        case 1:
            CheckUdp(text);
            break;
        case 2:
            CheckRoute(text);
            break;
        case 3:
            CheckResolvConf(text);
            break;
        case 4:
            CheckLease(ParseDhclientLease(text, "eth0"));
            break;
        case 5:
            CheckLease(ParseSystemdLease(
                text, std::chrono::sys_seconds{std::chrono::seconds{1700000000}}));
            break;
        default:
            CheckDiscovery(text);
            break;
    }
    return 0;
}
