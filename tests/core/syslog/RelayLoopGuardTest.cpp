/*
 * Checks when a datagram may be relayed on. Each table row gives the guard its own port and
 * addresses, then a target, and asks about one sender. The answer is no when sender and target
 * agree in both address and port, or when the target is the program's own socket. The last test
 * sets the target before the own socket and then reports port 0, which must lift the refusal.
 */
#include <gtest/gtest.h>

#include "core/syslog/RelayLoopGuard.h"

namespace {

// The first octet lands in the top byte: Ip(10, 8, 0, 1) is 0x0A080001. An octet after the first
// that exceeds 255 would run into the one before it.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

constexpr uint16_t kOwnPort = 5140;
constexpr uint32_t kLanAddress = Ip(192, 168, 1, 20);

struct LoopCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    uint32_t target;
    uint16_t targetPort;
    uint32_t sender;
    uint16_t senderPort;
    bool relayed;
};

class RelayLoopCases : public testing::TestWithParam<LoopCase> {};

TEST_P(RelayLoopCases, DecidesWhetherADatagramMayGoOn) {
    const LoopCase& c = GetParam();
    RelayLoopGuard guard;
    // Two adapters: a target on either address with port 5140 must be refused.
    guard.SetOwnSocket(kOwnPort, {kLanAddress, Ip(10, 8, 0, 1)});
    guard.SetTarget(c.target, c.targetPort);
    EXPECT_EQ(guard.MayRelayFrom(c.sender, c.senderPort), c.relayed);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RelayLoopCases,
    testing::Values(
        LoopCase{"another_monitor", Ip(192, 168, 1, 9), 514, Ip(192, 168, 1, 1), 514, true},
        // Two monitors relaying to each other: what came from the other goes no further.
        LoopCase{"back_to_its_sender", Ip(192, 168, 1, 9), 514, Ip(192, 168, 1, 9), 514, false},
        LoopCase{"same_host_other_port", Ip(192, 168, 1, 9), 514, Ip(192, 168, 1, 9), 515, true},
        LoopCase{"own_socket_on_loopback", Ip(127, 0, 0, 1), kOwnPort, Ip(192, 168, 1, 1), 514,
                 false},
        LoopCase{"own_socket_anywhere_in_127", Ip(127, 9, 9, 9), kOwnPort, Ip(192, 168, 1, 1), 514,
                 false},
        LoopCase{"own_socket_on_a_lan_address", kLanAddress, kOwnPort, Ip(192, 168, 1, 1), 514,
                 false},
        LoopCase{"own_socket_on_a_second_adapter", Ip(10, 8, 0, 1), kOwnPort, Ip(10, 8, 0, 5), 514,
                 false},
        LoopCase{"own_socket_as_any_address", 0, kOwnPort, Ip(192, 168, 1, 1), 514, false},
        LoopCase{"another_program_on_this_machine", Ip(127, 0, 0, 1), 514, Ip(192, 168, 1, 1), 514,
                 true}),
    [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(RelayLoopGuard, AClosedSocketCannotBeFed) {
    RelayLoopGuard guard;
    guard.SetTarget(Ip(127, 0, 0, 1), kOwnPort);
    // With no adapter addresses listed, the refusal rests on the loopback target and the port
    // alone.
    guard.SetOwnSocket(kOwnPort, {});
    EXPECT_FALSE(guard.MayRelayFrom(Ip(192, 168, 1, 1), 514));
    guard.SetOwnSocket(0, {});  // closed: the port is someone else's now
    EXPECT_TRUE(guard.MayRelayFrom(Ip(192, 168, 1, 1), 514));
}

}  // namespace
