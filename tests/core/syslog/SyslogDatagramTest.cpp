#include <gtest/gtest.h>

#include <string>

#include "core/syslog/RelayPrefix.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

const std::string kLine = "<13>Jan  2 03:04:05 gw01 ppp: link up";
constexpr const char* kLongestIpv6 = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";

struct PrefixCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string datagram;
    bool trusted;
    bool accepted;
    // The prefix's address and port if the sender is trusted and both are well formed, otherwise
    // those of the immediate sender. Rejected cases hold fillers here that are not compared.
    const char* address;
    int port;
    // 1 as soon as the datagram opens with the prefix's marker, even if the prefix is malformed or
    // not believed.
    int relayed;
    size_t lineOffset;
};

class ReadSyslogDatagramCases : public testing::TestWithParam<PrefixCase> {};

TEST_P(ReadSyslogDatagramCases, ReadsSenderAndPrefix) {
    const PrefixCase& c = GetParam();
    const auto accepted = ReadSyslogDatagram(c.datagram, "10.0.0.9", 1234, c.trusted);
    // Stops here on a mismatch, so that an empty result is not dereferenced below.
    ASSERT_EQ(accepted.has_value(), c.accepted);
    if (!accepted) return;
    EXPECT_EQ(accepted->entry.address, c.address);
    EXPECT_EQ(accepted->entry.port, c.port);
    EXPECT_EQ(accepted->entry.relayed, c.relayed);
    EXPECT_EQ(accepted->lineOffset, c.lineOffset);
}

// The size cases pin two limits. A line may have 1500 bytes, the 8 of "<13>a b " and 1492 more;
// one more is refused even behind a 21-byte prefix, where the whole is only 1522. A prefix may add
// 57 bytes: the longest IPv6 one passes with a full line, 1557 in all, while the zero-padded port
// makes 19 + 37 + 2 = 58 and the datagram is refused.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, ReadSyslogDatagramCases,
    testing::Values(
        PrefixCase{"direct", kLine, false, true, "10.0.0.9", 1234, 0, 0},
        PrefixCase{"trusted_prefix", "[RIP=10.0.0.7 RPORT=514]" + kLine, true, true, "10.0.0.7",
                   514, 1, 24},
        // An untrusted sender cannot file lines under another router.
        PrefixCase{"untrusted_prefix", "[RIP=10.0.0.7 RPORT=514]" + kLine, false, true, "10.0.0.9",
                   1234, 1, 24},
        PrefixCase{"marker_without_bracket", "[RIP=10.0.0.7 " + kLine, true, true, "10.0.0.9", 1234,
                   1, 0},
        PrefixCase{"malformed_prefix", "[RIxyz]" + kLine, true, true, "10.0.0.9", 1234, 1, 7},
        PrefixCase{"empty_address", "[RIP= RPORT=514]" + kLine, true, true, "10.0.0.9", 1234, 1,
                   16},
        // A trusted relay's prefix names a router only in the form a monitor writes.
        PrefixCase{"highest_port", "[RIP=1.2.3.4 RPORT=65535]" + kLine, true, true, "1.2.3.4",
                   65535, 1, 25},
        PrefixCase{"port_digits_then_junk", "[RIP=1.2.3.4 RPORT=77x]" + kLine, true, true,
                   "10.0.0.9", 1234, 1, 23},
        PrefixCase{"port_without_digits", "[RIP=1.2.3.4 RPORT=]" + kLine, true, true, "10.0.0.9",
                   1234, 1, 20},
        PrefixCase{"port_too_high", "[RIP=1.2.3.4 RPORT=65536]" + kLine, true, true, "10.0.0.9",
                   1234, 1, 25},
        PrefixCase{"negative_port", "[RIP=1.2.3.4 RPORT=-1]" + kLine, true, true, "10.0.0.9", 1234,
                   1, 22},
        PrefixCase{"part_over_255", "[RIP=1.2.3.256 RPORT=514]" + kLine, true, true, "10.0.0.9",
                   1234, 1, 25},
        PrefixCase{"leading_zero", "[RIP=01.2.3.4 RPORT=514]" + kLine, true, true, "10.0.0.9", 1234,
                   1, 24},
        PrefixCase{"host_name", "[RIP=gw.lan RPORT=514]" + kLine, true, true, "10.0.0.9", 1234, 1,
                   22},
        PrefixCase{"escape_in_address", "[RIP=\x1b[2J RPORT=514]" + kLine, true, true, "10.0.0.9",
                   1234, 1, 20},
        PrefixCase{"overlong_address", "[RIP=" + std::string(52, '1') + " RPORT=1]" + kLine, true,
                   true, "10.0.0.9", 1234, 1, 66},
        PrefixCase{"ipv6_router", "[RIP=2001:db8::7 RPORT=514]" + kLine, true, true, "2001:db8::7",
                   514, 1, 27},
        PrefixCase{"ipv6_not_in_its_one_form", "[RIP=2001:DB8::7 RPORT=514]" + kLine, true, true,
                   "10.0.0.9", 1234, 1, 27},
        PrefixCase{"prefix_then_no_line", "[RIP=1.2.3.4 RPORT=5]no pri here", true, false, "", 0, 0,
                   0},
        PrefixCase{"empty", "", false, false, "", 0, 0, 0},
        PrefixCase{"longest_allowed", "<13>a b " + std::string(1492, 'x'), false, true, "10.0.0.9",
                   1234, 0, 0},
        PrefixCase{"too_long", "<13>a b " + std::string(1493, 'x'), false, false, "", 0, 0, 0},
        // Relaying adds up to 57 bytes; the longest line must still get through.
        PrefixCase{"longest_line_behind_longest_prefix",
                   "[RIP=255.255.255.255 RPORT=65535]<13>a b " + std::string(1492, 'x'), true, true,
                   "255.255.255.255", 65535, 1, 33},
        PrefixCase{
            "longest_line_behind_longest_ipv6_prefix",
            std::string("[RIP=") + kLongestIpv6 + " RPORT=65535]<13>a b " + std::string(1492, 'x'),
            true, true, kLongestIpv6, 65535, 1, 57},
        PrefixCase{"too_long_behind_prefix",
                   "[RIP=1.2.3.4 RPORT=5]<13>a b " + std::string(1493, 'x'), true, false, "", 0, 0,
                   0},
        PrefixCase{
            "prefix_too_long_for_the_longest_line",
            "[RIP=1.2.3.4 RPORT=" + std::string(37, '0') + "5]<13>a b " + std::string(1492, 'x'),
            true, false, "", 0, 0, 0}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return info.param.name; });

TEST(RelayPrefix, RelayedDatagramNamesTheImmediateSender) {
    EXPECT_EQ(BuildRelayDatagram(kLine, "192.168.1.1", 514), "[RIP=192.168.1.1 RPORT=514]" + kLine);
    // A line that came through another monitor goes on with its old prefix replaced.
    const std::string received = "[RIP=10.0.0.7 RPORT=514]" + kLine;
    const auto accepted = ReadSyslogDatagram(received, "10.0.0.9", 5140, true);
    ASSERT_TRUE(accepted);
    // The offset counts from the start of the datagram that was read, so it must be applied to
    // those same bytes; here it is 24 and drops the old prefix.
    EXPECT_EQ(BuildRelayDatagram(std::string_view(received).substr(accepted->lineOffset),
                                 "10.0.0.9", 5140),
              "[RIP=10.0.0.9 RPORT=5140]" + kLine);
    // 5 + 39 + 7 + 5 + 1 = 57 bytes, with the longest address and a port of five digits.
    EXPECT_EQ(FormatRelayPrefix(kLongestIpv6, 65535).size(), kMaxRelayPrefix);
}

}  // namespace
