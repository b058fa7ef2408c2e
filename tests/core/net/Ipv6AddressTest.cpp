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

}  // namespace
