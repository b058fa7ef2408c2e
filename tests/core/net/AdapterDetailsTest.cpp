#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/net/AdapterDetails.h"
#include "core/net/LocalInfo.h"

namespace {

constexpr int64_t kObtained = 1700000000;  // Tue Nov 14 22:13:20 2023
constexpr int64_t kExpires = kObtained + 86400;
// The first second of the year 10000 in UTC, so just past the last time with a four-digit year.
constexpr int64_t kPastYear9999 = 253402300800;

const Adapter kAdapter{"Ethernet Adapter", "00-1A-2B-3C-4D-5E", "192.168.1.20", "255.255.255.0", 7};

TEST(AdapterDetails, LeaseShowsOnThePageWithItsServerAndTimes) {
    const auto lease = LeaseFromAdapterInfo(true, kAdapter.ip, "192.168.1.1", kObtained, kExpires);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->address, "192.168.1.20");
    // The gateway differs from the DHCP server, so a mix-up of the two would show.
    const AdapterView view = MakeAdapterView(kAdapter, "192.168.1.254", lease);
    EXPECT_EQ(view.dhcpServer, "192.168.1.1");
    EXPECT_EQ(view.leaseObtained, "Tue Nov 14 22:13:20 2023\n");
    EXPECT_EQ(view.leaseExpires, "Wed Nov 15 22:13:20 2023\n");
    EXPECT_EQ(view.gateway, "192.168.1.254");
}

TEST(AdapterDetails, NoLeaseWithoutDhcpAServerOrShowableTimes) {
    // Each case spoils one input of the valid lease above, so that input alone must be what
    // rejects it.
    const struct {
        const char* why;
        bool dhcpEnabled;
        std::optional<std::string> server;
        int64_t obtained;
        int64_t expires;
    } cases[] = {
        {"address set by hand", false, "192.168.1.1", kObtained, kExpires},
        {"server not known", true, std::nullopt, kObtained, kExpires},
        {"obtained past 9999", true, "192.168.1.1", kPastYear9999, kExpires},
        {"expires past 9999", true, "192.168.1.1", kObtained, kPastYear9999},
    };
    for (const auto& c : cases) {
        const auto lease =
            LeaseFromAdapterInfo(c.dhcpEnabled, kAdapter.ip, c.server, c.obtained, c.expires);
        EXPECT_FALSE(lease) << c.why;
        EXPECT_EQ(MakeAdapterView(kAdapter, std::nullopt, lease).leaseObtained, kNoLeaseText)
            << c.why;
    }
}

TEST(AdapterDetails, DnsServersOfAllAdaptersEachOnceInFirstSeenOrder) {
    // The third adapter repeats both servers of the first in another order; only its new one is
    // appended, and the adapter without servers adds nothing.
    std::vector<AdapterDetails> adapters(3, AdapterDetails{kAdapter, {}, {}, {}});
    adapters[0].dnsServers = {"192.168.1.1", "8.8.8.8"};
    adapters[1].dnsServers = {};
    adapters[2].dnsServers = {"8.8.8.8", "10.0.0.53", "192.168.1.1"};
    EXPECT_EQ(DnsServersOf(adapters),
              (std::vector<std::string>{"192.168.1.1", "8.8.8.8", "10.0.0.53"}));
    EXPECT_TRUE(DnsServersOf({}).empty());
}

}  // namespace
