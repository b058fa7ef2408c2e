#include <gtest/gtest.h>

#include "core/net/Ipv6Address.h"

namespace {

// Each text and the one form it is shown in.
TEST(Ipv6Address, ShowsEveryAddressInItsOneTextForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"::1", "::1"},
        {"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},     // the first of two equal runs
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // one zero group stays
        {"fe80::0:0:0:1", "fe80::1"},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
    };
    for (const auto& [text, shown] : cases) {
        const std::optional<Ipv6Bytes> address = ParseIpv6(text);
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(FormatIpv6(*address), shown) << text;
    }
    for (const char* text : {"", "1.2.3.4", "[::1]", "::1%eth0", "2001:db8::1::2", "gw"}) {
        EXPECT_FALSE(ParseIpv6(text)) << text;
    }
}

// Only ::ffff:a.b.c.d names an IPv4 peer; the old compatible form and the translated
// prefix do not.
TEST(Ipv6Address, ReadsTheIpv4OfAMappedAddressOnly) {
    EXPECT_EQ(MappedIpv4(*ParseIpv6("::ffff:192.0.2.1")), 0xC0000201u);
    for (const char* text : {"::192.0.2.1", "64:ff9b::192.0.2.1", "::1", "2001:db8::ffff:1"}) {
        EXPECT_FALSE(MappedIpv4(*ParseIpv6(text))) << text;
    }
}

// Keys stand for IPv6 senders where IPv4 addresses key senders: never one an IPv4 sender
// could have, and different for neighbours.
TEST(Ipv6Address, KeysStayInTheReservedBlockAndTellNeighboursApart) {
    const uint32_t one = Ipv6SenderKey(*ParseIpv6("2001:db8::1"));
    const uint32_t two = Ipv6SenderKey(*ParseIpv6("2001:db8::2"));
    EXPECT_EQ(one >> 28, 0xFu);
    EXPECT_EQ(two >> 28, 0xFu);
    EXPECT_NE(one, two);
}

}  // namespace
