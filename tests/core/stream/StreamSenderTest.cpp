#include <gtest/gtest.h>

#include "core/stream/StreamSender.h"

namespace {

Ipv6Bytes Address(const char* text) {
    return ParseIpv6(text).value();
}

// A dual-stack socket names an IPv4 peer by its mapped address: it must be the same sender
// as that router's datagrams, and count as one with its other connections.
TEST(StreamSenderTest, AMappedPeerIsAnIpv4SenderAndOthersStayIpv6) {
    const StreamSender mapped = StreamSenderFrom(Address("::ffff:192.168.1.1"), 514);
    EXPECT_FALSE(mapped.ipv6);
    EXPECT_EQ(mapped.ipv4, 0xC0A80101u);
    EXPECT_EQ(mapped.port, 514);
    EXPECT_EQ(mapped.text, "192.168.1.1");

    const StreamSender ipv6 = StreamSenderFrom(Address("fe80:0:0:0:0:0:0:1"), 6514);
    EXPECT_TRUE(ipv6.ipv6);
    EXPECT_EQ(ipv6.address, Address("fe80::1"));
    EXPECT_EQ(ipv6.port, 6514);
    EXPECT_EQ(ipv6.text, "fe80::1");
    // Only ::ffff:0:0/96 is mapped; the deprecated IPv4-compatible form is not.
    EXPECT_TRUE(StreamSenderFrom(Address("::192.168.1.1"), 1).ipv6);
}

}  // namespace
