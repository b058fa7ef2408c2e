/*
 * Checks which DNS servers are read from resolv.conf text and when a local stub gives way to the
 * upstream file. ParseNameservers handles one text, DnsServers chooses between two, and
 * ReadDnsServers does the same for files below a root directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetFixtures.h"
#include "core/net/LocalInfo.h"
#include "core/net/ResolvConf.h"

namespace {

using Servers = std::vector<std::string>;

TEST(ResolvConf, ReadsIpv4NameserversInFileOrder) {
    // Only two lines count: one ends in CR LF, the other has a tab and trailing words. Comments,
    // IPv6, an octet of 300, the longer keyword "nameservers" and a missing address are passed
    // over.
    const std::string text =
        "# nameserver 8.8.8.8\n"
        "; nameserver 8.8.4.4\n"
        "search home\n"
        "nameserver 192.168.1.1\r\n"
        "nameserver\t9.9.9.9   # trailing words are ignored\n"
        "nameserver fe80::1%eth0\n"
        "nameserver 300.1.1.1\n"
        "nameservers 1.1.1.1\n"
        "nameserver\n";
    EXPECT_EQ(ParseNameservers(text), (Servers{"192.168.1.1", "9.9.9.9"}));
}

TEST(ResolvConf, LocalStubIsReplacedByItsUpstreamServers) {
    EXPECT_EQ(ReadDnsServers(FixtureRoot()), (Servers{"10.0.0.1", "9.9.9.9"}));
    EXPECT_EQ(
        DnsServers("nameserver 127.0.0.53\nnameserver 127.0.0.1\n", "nameserver 192.168.1.1\n"),
        Servers{"192.168.1.1"});
}

TEST(ResolvConf, RealServersAreKeptAsTheyAre) {
    // One real server beside the stub: the file is not just the stub's.
    EXPECT_EQ(DnsServers("nameserver 127.0.0.53\nnameserver 192.168.1.1\n", "nameserver 9.9.9.9\n"),
              (Servers{"127.0.0.53", "192.168.1.1"}));
    EXPECT_EQ(DnsServers("nameserver 192.168.1.1\n", ""), Servers{"192.168.1.1"});
}

TEST(ResolvConf, StubWithoutUpstreamIsShownRatherThanNothing) {
    EXPECT_EQ(DnsServers("nameserver 127.0.0.53\n", ""), Servers{"127.0.0.53"});
    // An empty resolv.conf is not a stub, so the upstream text is not used.
    EXPECT_EQ(DnsServers("", "nameserver 9.9.9.9\n"), Servers{});
    EXPECT_TRUE(ReadDnsServers(FixtureRoot() / "missing").empty());
}

}  // namespace
