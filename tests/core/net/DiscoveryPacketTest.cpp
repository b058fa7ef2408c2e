#include <gtest/gtest.h>

#include <vector>

#include "NetFixtures.h"
#include "core/net/DiscoveryPacket.h"
#include "core/net/RouterDiscovery.h"

namespace {

// A response as a router sends it: marker, opcode, length, then address, mask and MAC.
std::vector<uint8_t> Response(uint8_t lastAddressByte) {
    return {0xDD, 0x80, 0x12, 0x00, 192,  168,  1,   lastAddressByte, 255, 255, 255,
            0,    0x00, 0x11, 0x22, 0xAA, 0xBB, 0x0C};
}

TEST(DiscoveryPacket, RequestIsElevenBytesEndingInTheTag) {
    EXPECT_EQ(BuildDiscoveryRequest(),
              (DiscoveryRequest{0xDD, 0x80, 0x0B, 0x00, 'Q', 'U', 'O', 'L', 'M', 'A', 'R'}));
}

TEST(DiscoveryPacket, ResponseGivesTheRowTexts) {
    const auto row = ParseDiscoveryResponse(DatagramBytes(Response(1)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ip, "192.168.1.1");
    EXPECT_EQ(row->mask, "255.255.255.0");
    EXPECT_EQ(row->mac, "00-11-22-AA-BB-0C");
}

TEST(DiscoveryPacket, BytesAboveOneHundredTwentySevenStayUnsigned) {
    auto datagram = Response(254);
    datagram[12] = 0xFE;
    datagram[17] = 0x80;
    const auto row = ParseDiscoveryResponse(DatagramBytes(datagram));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ip, "192.168.1.254");
    EXPECT_EQ(row->mac, "FE-11-22-AA-BB-80");
}

TEST(DiscoveryPacket, OnlyTheOpcodeAndLengthAreChecked) {
    auto datagram = Response(1);
    datagram[0] = 0x00;                          // marker is not read
    datagram.insert(datagram.end(), 100, 0xFF);  // nor anything past the MAC
    EXPECT_TRUE(ParseDiscoveryResponse(DatagramBytes(datagram)));

    datagram = Response(1);
    datagram[1] = 0x84;
    EXPECT_FALSE(ParseDiscoveryResponse(DatagramBytes(datagram)));
}

TEST(DiscoveryPacket, ResponseShortOfTheMacGivesNoRow) {
    auto datagram = Response(1);
    datagram.pop_back();
    EXPECT_FALSE(ParseDiscoveryResponse(DatagramBytes(datagram)));
    EXPECT_FALSE(ParseDiscoveryResponse(DatagramBytes({0xDD, 0x80})));
}

TEST(DiscoveryPacket, AnswersCountOnlyOnceADiscoveryBegan) {
    RouterDiscovery discovery;
    EXPECT_FALSE(discovery.Accept(DatagramBytes(Response(1))));

    EXPECT_EQ(discovery.BeginDiscovery(), BuildDiscoveryRequest());
    EXPECT_TRUE(discovery.Discovering());
    // However late, and however often the same router answers.
    EXPECT_TRUE(discovery.Accept(DatagramBytes(Response(1))));
    EXPECT_TRUE(discovery.Accept(DatagramBytes(Response(1))));
    EXPECT_FALSE(discovery.Accept(DatagramBytes({0xDD, 0x84, 0x00, 0x05, 0x00})));
}

std::vector<uint8_t> ResponseFrom(uint8_t third, uint8_t fourth, uint8_t macByte = 0x0C) {
    std::vector<uint8_t> datagram = Response(fourth);
    datagram[6] = third;
    datagram.back() = macByte;
    return datagram;
}

TEST(RouterDiscovery, KeepsOneRowPerAddressAndAtMostTheTablesWorth) {
    RouterDiscovery discovery;
    discovery.BeginDiscovery();
    const auto first = discovery.Accept(DatagramBytes(ResponseFrom(1, 1)));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->replaces);
    discovery.Accept(DatagramBytes(ResponseFrom(1, 2)));
    discovery.Accept(DatagramBytes(ResponseFrom(1, 3)));
    // 192.168.1.1 answers again with another MAC: its row, now third from the top, changes.
    const auto again = discovery.Accept(DatagramBytes(ResponseFrom(1, 1, 0x99)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->replaces, std::optional<size_t>(2));
    EXPECT_EQ(again->router.mac, "00-11-22-AA-BB-99");

    for (int n = 3; n < 400; ++n) discovery.Accept(DatagramBytes(ResponseFrom(2, uint8_t(n))));
    // 252 rows of 192.168.2.x fill the list; a new address finds no room...
    EXPECT_FALSE(discovery.Accept(DatagramBytes(ResponseFrom(3, 1))));
    // ...but a listed one still updates its row, the first one now at the bottom.
    const auto listed = discovery.Accept(DatagramBytes(ResponseFrom(1, 1)));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->replaces, std::optional<size_t>(RouterDiscovery::kMaxRows - 1));

    // A new discovery starts an empty list.
    discovery.BeginDiscovery();
    const auto fresh = discovery.Accept(DatagramBytes(ResponseFrom(3, 1)));
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->replaces);
}

}  // namespace
