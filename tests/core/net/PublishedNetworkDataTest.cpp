/*
 * Checks network data that running services publish, and how it ranks against the files on disk.
 * LeaseFromDhcp4Options turns NetworkManager's text options into a lease, and ResolvedIpv4Servers
 * turns the resolver's server entries into IPv4 texts. The later tests pass such results to
 * DescribeAdapter and ReadDnsServers, where published data wins and the fixture files serve as the
 * fallback. The services themselves are not contacted: their answers are plain values or a
 * callback.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NetFixtures.h"
#include "core/net/Adapters.h"
#include "core/net/AsctimeText.h"
#include "core/net/LocalInfo.h"
#include "core/net/NetworkManagerLease.h"
#include "core/net/ResolvConf.h"
#include "core/net/ResolvedDns.h"

namespace {

using Servers = std::vector<std::string>;

// A lease of 12 hours that expires at 2023-11-16 12:00:00 UTC, granted by 192.168.1.254.
Dhcp4Options TwelveHourLease() {
    return {{"dhcp_server_identifier", "192.168.1.254"},
            {"dhcp_lease_time", "43200"},
            {"expiry", "1700136000"},
            {"ip_address", "192.168.1.20"},
            {"domain_name_servers", "192.168.1.254"}};
}

// The options give only the expiry and the length, so obtained is 1700136000 - 43200 = 1700092800,
// midnight of the same day.
TEST(NetworkManagerLease, ObtainedIsTheLeaseTimeBeforeExpiry) {
    const auto lease = LeaseFromDhcp4Options(TwelveHourLease());
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->address, "192.168.1.20");
    EXPECT_EQ(lease->server, "192.168.1.254");
    EXPECT_EQ(FormatAsctime(lease->obtained), "Thu Nov 16 00:00:00 2023\n");
    EXPECT_EQ(FormatAsctime(lease->expires), "Thu Nov 16 12:00:00 2023\n");

    // The address is the one option here that may be absent; the next test shows that server,
    // lease time and expiry may not.
    Dhcp4Options withoutAddress = TwelveHourLease();
    withoutAddress.erase("ip_address");
    const auto stillALease = LeaseFromDhcp4Options(withoutAddress);
    ASSERT_TRUE(stillALease);
    EXPECT_EQ(stillALease->server, "192.168.1.254");
}

TEST(NetworkManagerLease, MissingOrUnreadableOptionsGiveNoLease) {
    struct Case {
        const char* name;
        const char* value;  // nullptr: the option is missing
    };
    // Numbers must be plain digits: a sign, a leading space, a unit or a fraction refuses the
    // option, as does a value beyond 64 bits. The server must be a full IPv4 address, so three
    // parts or an IPv6 address will not do.
    for (const Case& c : {
             Case{"dhcp_server_identifier", nullptr},
             Case{"dhcp_server_identifier", ""},
             Case{"dhcp_server_identifier", "192.168.1"},
             Case{"dhcp_server_identifier", "fe80::1"},
             Case{"dhcp_lease_time", nullptr},
             Case{"dhcp_lease_time", ""},
             Case{"dhcp_lease_time", "-43200"},
             Case{"dhcp_lease_time", "+43200"},
             Case{"dhcp_lease_time", " 43200"},
             Case{"dhcp_lease_time", "43200s"},
             Case{"dhcp_lease_time", "12h"},
             Case{"dhcp_lease_time", "99999999999999999999"},
             Case{"expiry", nullptr},
             Case{"expiry", "1700136000.5"},
             Case{"expiry", "-1"},
             // Past the year 9999, and a lease time reaching back before the year 1.
             Case{"expiry", "253402300800"},
             Case{"dhcp_lease_time", "9223372036854775807"},
         }) {
        // Each case starts from a fresh valid set, so a refusal can only come from the one option
        // changed.
        Dhcp4Options options = TwelveHourLease();
        if (c.value) {
            // An empty value is stored as such and a null one removes the key, since missing and
            // empty are separate cases.
            options[c.name] = c.value;
        } else {
            options.erase(c.name);
        }
        EXPECT_FALSE(LeaseFromDhcp4Options(options)) << c.name << "=" << (c.value ? c.value : "");
    }
}

TEST(NetworkManagerLease, LastShowableSecondIsStillALease) {
    Dhcp4Options options = TwelveHourLease();
    options["expiry"] = "253402300799";  // Fri Dec 31 23:59:59 9999
    // A lease time of zero is allowed, and obtained then equals expires. The expiry is one second
    // below the first value refused above.
    options["dhcp_lease_time"] = "0";
    const auto lease = LeaseFromDhcp4Options(options);
    ASSERT_TRUE(lease);
    EXPECT_EQ(FormatAsctime(lease->expires), "Fri Dec 31 23:59:59 9999\n");
    EXPECT_EQ(lease->obtained, lease->expires);
}

TEST(ResolvedDns, KeepsIpv4ServersInOrderOnce) {
    const std::vector<ResolvedDnsServer> published = {
        {0, 2, {9, 9, 9, 9}},
        {2, 10, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {2, 2, {192, 168, 1, 254}},
        {3, 2, {9, 9, 9, 9}},
        {3, 2, {10, 0, 0}},        // too short for IPv4
        {3, 2, {10, 0, 0, 1, 5}},  // too long
        {3, 10, {10, 0, 0, 2}},    // IPv6 family with four bytes
        {3, 2, {255, 255, 255, 255}},
    };
    EXPECT_EQ(ResolvedIpv4Servers(published),
              (Servers{"9.9.9.9", "192.168.1.254", "255.255.255.255"}));
    EXPECT_TRUE(ResolvedIpv4Servers({}).empty());
}

// What getifaddrs gives on the fixture machine for eth0, whose lease files hold a lease from
// 192.168.1.254.
const std::vector<InterfaceAddress> kEth0 = {{"eth0", "192.168.1.20", "255.255.255.0"}};

TEST(PublishedNetworkData, PublishedLeaseStandsForTheLeaseFiles) {
    const auto eth0 = FindAdapter(ReadAdapters(kEth0, FixtureRoot()), "eth0");
    ASSERT_TRUE(eth0);
    // Server and times differ from those in the fixture's lease files, so the view reveals which
    // source was used.
    const DhcpLease published{"192.168.1.20", "172.16.0.1",
                              std::chrono::sys_seconds{std::chrono::seconds{1600000000}},
                              std::chrono::sys_seconds{std::chrono::seconds{1600003600}}};
    const AdapterView view = DescribeAdapter(*eth0, FixtureRoot(), published);
    // The gateway still comes from the fixture tree; the published lease replaces only the lease's
    // own fields.
    EXPECT_EQ(view.gateway, "192.168.1.1");
    EXPECT_EQ(view.dhcpServer, "172.16.0.1");
    EXPECT_EQ(view.leaseObtained, "Sun Sep 13 12:26:40 2020\n");
    EXPECT_EQ(view.leaseExpires, "Sun Sep 13 13:26:40 2020\n");
    // Without one, the files' lease as before.
    EXPECT_EQ(DescribeAdapter(*eth0, FixtureRoot()).dhcpServer, "192.168.1.254");
}

TEST(PublishedNetworkData, TheStubIsAskedOnlyWhenResolvConfNamesNothingElse) {
    int asked = 0;
    // Builds a callback that counts its calls. The counter is held by reference so the test sees
    // it change, while the answer is copied, since the parameter is gone by the time the callback
    // runs.
    const auto stub = [&asked](Servers answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    // The fixture's resolv.conf names only the stub; its upstream file 10.0.0.1 and 9.9.9.9.
    EXPECT_EQ(ReadDnsServers(FixtureRoot(), stub({"1.1.1.1", "8.8.8.8"})),
              (Servers{"1.1.1.1", "8.8.8.8"}));
    EXPECT_EQ(asked, 1);
    // A stub that says nothing (not running, no servers) leaves the upstream file.
    EXPECT_EQ(ReadDnsServers(FixtureRoot(), stub({})), (Servers{"10.0.0.1", "9.9.9.9"}));
    // The count rose again, so the callback was asked before the upstream file was used, and the
    // earlier answer was not reused.
    EXPECT_EQ(asked, 2);

    struct Case {
        const char* resolvConf;
        bool onlyStubs;
    };
    for (const Case& c : {Case{"nameserver 127.0.0.53\n", true},
                          Case{"nameserver 127.0.0.53\nnameserver 127.0.0.1\n", true},
                          Case{"nameserver 127.0.0.53\nnameserver 192.168.1.1\n", false},
                          Case{"nameserver 192.168.1.1\n", false}, Case{"", false}}) {
        EXPECT_EQ(NamesOnlyLocalStubs(c.resolvConf), c.onlyStubs) << c.resolvConf;
    }
}

}  // namespace
