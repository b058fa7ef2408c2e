#include "core/net/RouteTable.h"

#include <cstdint>

#include "core/net/Ipv4Address.h"
#include "core/net/TextFields.h"

namespace {

// Fields of a line: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
constexpr size_t kIfaceField = 0;
constexpr size_t kDestinationField = 1;
constexpr size_t kGatewayField = 2;
constexpr size_t kFlagsField = 3;
constexpr size_t kMaskField = 7;

constexpr unsigned kRouteUp = 0x1;       // RTF_UP
constexpr unsigned kRouteGateway = 0x2;  // RTF_GATEWAY

constexpr Ipv4Bytes kAnyAddress{};

bool IsUpGatewayRoute(std::string_view flagsHex) {
    const std::optional<unsigned> flags = ParseWholeNumber<unsigned>(flagsHex, 16);
    // Both bits must be set: flags 0003 pass, while 0001, a route that is up but has no gateway,
    // fails.
    return flags && (*flags & (kRouteUp | kRouteGateway)) == (kRouteUp | kRouteGateway);
}

std::optional<std::string> GatewayOfDefaultRoute(std::string_view line,
                                                 std::string_view interfaceName) {
    const auto fields = SplitFields(line);
    if (fields.size() <= kMaskField || fields[kIfaceField] != interfaceName ||
        ParseKernelHexIpv4(fields[kDestinationField]) != kAnyAddress ||
        ParseKernelHexIpv4(fields[kMaskField]) != kAnyAddress ||
        !IsUpGatewayRoute(fields[kFlagsField])) {
        return std::nullopt;
    }
    const auto gateway = ParseKernelHexIpv4(fields[kGatewayField]);
    if (!gateway) {
        return std::nullopt;
    }
    return FormatIpv4(*gateway);
}

}  // namespace

std::optional<std::string> DefaultGateway(std::string_view routeText,
                                          std::string_view interfaceName) {
    for (const std::string_view line : SplitLines(routeText)) {
        if (auto gateway = GatewayOfDefaultRoute(line, interfaceName)) {
            return gateway;
        }
    }
    return std::nullopt;
}
