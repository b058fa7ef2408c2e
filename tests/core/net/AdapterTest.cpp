#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetFixtures.h"
#include "core/net/Adapters.h"
#include "core/net/LocalInfo.h"

namespace {

// What getifaddrs gives on the fixture machine: eth0 with a secondary address.
const std::vector<InterfaceAddress> kAddresses = {
    {"lo", "127.0.0.1", "255.0.0.0"},
    {"wlan0", "10.0.0.23", "255.255.255.0"},
    {"eth0", "192.168.1.20", "255.255.255.0"},
    {"eth0", "192.168.1.21", "255.255.0.0"},
};

// Holds the compared fields of an Adapter with an equality of its own, so whole lists can be
// compared in one expectation.
struct AdapterText {
    std::string description, mac, ip, mask;
    int ifindex;
    bool operator==(const AdapterText&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch, so it must
// stay in the namespace of AdapterText.
void PrintTo(const AdapterText& a, std::ostream* os) {
    *os << a.description << " " << a.mac << " " << a.ip << "/" << a.mask << " #" << a.ifindex;
}

std::vector<AdapterText> Texts(const std::vector<Adapter>& adapters) {
    std::vector<AdapterText> texts;
    for (const Adapter& a : adapters) {
        texts.push_back({a.description, a.mac, a.ip, a.mask, a.ifindex});
    }
    return texts;
}

TEST(AdapterTable, ListsInterfacesByIndexWithTheirFirstAddress) {
    // The loopback entry is left out and eth0 keeps its first address only. tun0 has no entry in
    // kAddresses, so it can only come from the fixture tree.
    const std::vector<AdapterText> expected = {
        {"wlan0", "A4-5E-60-0C-1D-2E", "10.0.0.23", "255.255.255.0", 2},
        {"eth0", "52-54-00-AB-CD-EF", "192.168.1.20", "255.255.255.0", 3},
        // A tunnel has neither hardware address nor, here, an IPv4 address.
        {"tun0", "00-00-00-00-00-00", "0.0.0.0", "0.0.0.0", 4},
    };
    EXPECT_EQ(Texts(ReadAdapters(kAddresses, FixtureRoot())), expected);
    // Addresses alone make no adapter: without the tree the list is empty.
    EXPECT_TRUE(ReadAdapters(kAddresses, FixtureRoot() / "missing").empty());
}

TEST(AdapterTable, SelectionFindsTheFirstDescriptionContainingIt) {
    const std::vector<Adapter> adapters = {
        {"eth0.100", "", "10.1.0.2", "", 5},
        {"eth0", "", "192.168.1.20", "", 6},
        {"wlan0", "", "10.0.0.23", "", 7},
    };
    // The box sorts "eth0" first, but the system lists the VLAN before it.
    EXPECT_EQ(FindAdapter(adapters, "eth0")->ip, "10.1.0.2");
    // The longer text fits only the VLAN, while "eth0" is contained in both descriptions and so
    // depends on list order.
    EXPECT_EQ(FindAdapter(adapters, "eth0.100")->ip, "10.1.0.2");
    EXPECT_EQ(FindAdapter(adapters, "wlan0")->ip, "10.0.0.23");
    EXPECT_FALSE(FindAdapter(adapters, "usb0"));
}

TEST(AdapterView, ShowsGatewayAndLeaseOfTheAdapter) {
    const auto eth0 = FindAdapter(ReadAdapters(kAddresses, FixtureRoot()), "eth0");
    ASSERT_TRUE(eth0);
    const AdapterView view = DescribeAdapter(*eth0, FixtureRoot());
    EXPECT_EQ(view.mac, "52-54-00-AB-CD-EF");
    EXPECT_EQ(view.ip, "192.168.1.20");
    EXPECT_EQ(view.mask, "255.255.255.0");
    EXPECT_EQ(view.gateway, "192.168.1.1");
    EXPECT_EQ(view.dhcpServer, "192.168.1.254");
    EXPECT_EQ(view.leaseObtained, "Thu Nov 16 00:00:00 2023\n");
    EXPECT_EQ(view.leaseExpires, "Thu Nov 16 12:00:00 2023\n");
}

TEST(AdapterView, NetworkdLeaseIsFoundByInterfaceIndex) {
    const auto wlan0 = FindAdapter(ReadAdapters(kAddresses, FixtureRoot()), "wlan0");
    ASSERT_TRUE(wlan0);
    const AdapterView view = DescribeAdapter(*wlan0, FixtureRoot());
    EXPECT_EQ(view.gateway, "10.0.0.1");
    EXPECT_EQ(view.dhcpServer, "10.0.0.1");
    // The times follow the lease file's modification time, so only their form is fixed.
    EXPECT_EQ(view.leaseObtained.size(), 25u);
    // The date text has 24 characters, and this newline makes the 25 checked above.
    EXPECT_EQ(view.leaseExpires.back(), '\n');
}

// The placeholders differ: a missing gateway reads as a zero address, missing lease fields as
// dashes.
TEST(AdapterView, NoLeaseShowsDashesAndNoGatewayShowsZeros) {
    const auto tun0 = FindAdapter(ReadAdapters(kAddresses, FixtureRoot()), "tun0");
    ASSERT_TRUE(tun0);
    const AdapterView view = DescribeAdapter(*tun0, FixtureRoot());
    EXPECT_EQ(view.gateway, "0.0.0.0");
    EXPECT_EQ(view.dhcpServer, "---");
    EXPECT_EQ(view.leaseObtained, "---");
    EXPECT_EQ(view.leaseExpires, "---");

    // A statically addressed eth0: its old leases are for another address.
    Adapter staticEth0 = {"eth0", "52-54-00-AB-CD-EF", "192.168.1.50", "255.255.255.0", 3};
    // Name, hardware address and index match the fixture's eth0, so only the differing IP address
    // can rule out the lease.
    EXPECT_EQ(DescribeAdapter(staticEth0, FixtureRoot()).dhcpServer, "---");
}

}  // namespace
