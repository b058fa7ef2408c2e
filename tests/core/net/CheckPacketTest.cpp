#include <gtest/gtest.h>

#include <vector>

#include "NetFixtures.h"
#include "core/net/CheckPacket.h"

namespace {

// The two requests differ in their second byte only.
TEST(CheckPacket, RequestsHoldMarkerCommandAndLength) {
    EXPECT_EQ(BuildCheckRequest(CheckCommand::Broadcast),
              (CheckRequest{0xDD, 0x84, 0x00, 0x05, 0x00}));
    EXPECT_EQ(BuildCheckRequest(CheckCommand::Request),
              (CheckRequest{0xDD, 0x83, 0x00, 0x05, 0x00}));
}

struct ResponseCase {
    const char* name;
    std::vector<uint8_t> datagram;
    bool response;
};

class CheckResponseCases : public testing::TestWithParam<ResponseCase> {};

// A response needs at least two bytes, the second being 0x84; the first is not checked, so another
// marker passes.
TEST_P(CheckResponseCases, OnlyTheSecondByteDecides) {
    EXPECT_EQ(IsCheckResponse(DatagramBytes(GetParam().datagram)), GetParam().response);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, CheckResponseCases,
    testing::Values(ResponseCase{"empty", {}, false}, ResponseCase{"one_byte", {0x84}, false},
                    ResponseCase{"two_bytes", {0xDD, 0x84}, true},
                    ResponseCase{"other_marker", {0x00, 0x84, 0x00, 0x05, 0x00}, true},
                    ResponseCase{"our_own_request", {0xDD, 0x83, 0x00, 0x05, 0x00}, false},
                    ResponseCase{"discovery_answer", {0xDD, 0x80, 0x12, 0x00}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
