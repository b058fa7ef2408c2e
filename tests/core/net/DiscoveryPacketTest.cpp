#include <gtest/gtest.h>

#include <vector>

#include "NetFixtures.h"
#include "net/DiscoveryPacket.h"
#include "net/RouterDiscovery.h"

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

}  // namespace
