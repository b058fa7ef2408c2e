#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "NetFixtures.h"
#include "core/net/RouteTable.h"

namespace {

struct GatewayCase {
    const char* interfaceName;
    std::optional<std::string> gateway;
};

class RouteTableGateways : public testing::TestWithParam<GatewayCase> {};

TEST_P(RouteTableGateways, FirstDefaultRouteOfTheInterface) {
    EXPECT_EQ(DefaultGateway(FixtureText("root/proc/net/route"), GetParam().interfaceName),
              GetParam().gateway);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, RouteTableGateways,
    testing::Values(
        // Its link route comes first, and its second default route has a higher metric.
        GatewayCase{"eth0", "192.168.1.1"}, GatewayCase{"wlan0", "10.0.0.1"},
        // A default route straight onto the link has no gateway to show.
        GatewayCase{"ppp0", std::nullopt},
        // Names are matched whole.
        GatewayCase{"eth", std::nullopt}, GatewayCase{"lo", std::nullopt}));

TEST(RouteTable, RouteThatIsDownIsNoGateway) {
    const std::string text =
        "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t00000000\tFE01A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n";
    EXPECT_EQ(DefaultGateway(text, "eth0"), "192.168.1.254");
    EXPECT_EQ(DefaultGateway("", "eth0"), std::nullopt);
}

}  // namespace
