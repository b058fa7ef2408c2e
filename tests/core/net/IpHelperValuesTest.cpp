#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/net/IpHelperValues.h"
#include "core/net/TcpState.h"

namespace {

// The tables' DWORDs below are written as a little-endian machine reads them, which every
// Windows machine is.
bool IsLittleEndian() {
    return std::endian::native == std::endian::little;
}

TEST(IpHelperValues, WindowsTcpStatesKeepTheirNumbersAndOthersAreUnknown) {
    const struct {
        uint32_t mibState;
        int state;
        std::string key;
    } cases[] = {
        {0, 0, "NS_UNKNOWN"},    {1, 1, "NS_CLOSED"},           {2, 2, "NS_LISTEN"},
        {3, 3, "NS_SYS_SENT"},   {4, 4, "NS_SYS_RCVD"},         {5, 5, "NS_ESTABLISHED"},
        {8, 8, "NS_CLOSE_WAIT"}, {11, 11, "NS_TIME_WAIT"},      {12, 12, "NS_DELETE_TCB"},
        {13, 0, "NS_UNKNOWN"},   {0xFFFFFFFF, 0, "NS_UNKNOWN"},
    };
    // The input is streamed into each failure message because the loop goes on after a failed
    // EXPECT, and without it a report would not tell which case failed. Numbers past 12 fall back
    // to 0, the unknown state.
    for (const auto& c : cases) {
        const int state = TcpStateFromWindows(c.mibState);
        EXPECT_EQ(state, c.state) << c.mibState;
        EXPECT_EQ(TcpStateKey(state), c.key) << c.mibState;
    }
}

// 0x00005000 lies in memory as 00 50 00 00, and its first two bytes read in network order are
// 0x0050, which is 80. 0x00000100 and 0x00000001 differ only in which of those bytes is set, so
// together they catch a missing or doubled swap.
TEST(IpHelperValues, PortsAreTheLowSixteenBitsInNetworkOrder) {
    if (!IsLittleEndian()) GTEST_SKIP() << "table values written for a little-endian machine";
    const struct {
        uint32_t tablePort;
        uint16_t port;
    } cases[] = {
        {0x00005000, 80},    {0x00000202, 514}, {0x00000100, 1},  {0x00000001, 256},
        {0x0000FFFF, 65535}, {0x00000000, 0},   {0xDEAD5000, 80},  // the high 16 bits may hold
                                                                   // anything
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortFromNetworkOrder(c.tablePort), c.port) << std::hex << c.tablePort;
    }
}

TEST(IpHelperValues, AddressesAreTheirBytesInMemoryOrder) {
    if (!IsLittleEndian()) GTEST_SKIP() << "table values written for a little-endian machine";
    const struct {
        uint32_t tableAddress;
        std::string dotted;
    } cases[] = {
        {0x0100007F, "127.0.0.1"}, {0x0101A8C0, "192.168.1.1"},     {0x0A00000A, "10.0.0.10"},
        {0x00000000, "0.0.0.0"},   {0xFFFFFFFF, "255.255.255.255"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIpv4(Ipv4FromNetworkOrder(c.tableAddress)), c.dotted)
            << std::hex << c.tableAddress;
    }
}

// Length 25 fills three bytes and sets the top bit of the fourth, giving 255.255.255.128. Lengths
// 0 and 32 are the edges where a plain 32-bit shift by 32 would be undefined in C++.
TEST(IpHelperValues, MaskFromPrefixLengthAndNoMaskPastThirtyTwo) {
    const struct {
        unsigned prefixLength;
        std::string mask;
    } cases[] = {
        {0, "0.0.0.0"},          {1, "128.0.0.0"},        {8, "255.0.0.0"},
        {12, "255.240.0.0"},     {24, "255.255.255.0"},   {25, "255.255.255.128"},
        {31, "255.255.255.254"}, {32, "255.255.255.255"}, {33, "0.0.0.0"},
        {255, "0.0.0.0"},  // the field is a byte: its largest value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskFromPrefixLength(c.prefixLength), c.mask) << c.prefixLength;
    }
}

TEST(IpHelperValues, MacTextOnlyForSixBytes) {
    const struct {
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xef}, "00-1A-2B-3C-4D-EF"},
        {{}, "00-00-00-00-00-00"},
        {{1, 2, 3, 4, 5}, "00-00-00-00-00-00"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "00-00-00-00-00-00"},  // a tunnel's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacTextFromBytes(c.bytes), c.text) << c.bytes.size();
    }
}

// The two limits are the first second of year 1 and the last second of 9999. Both are still
// accepted and one second beyond either is not; the 64-bit extremes must be turned away as well,
// without overflowing.
TEST(IpHelperValues, LeaseTimesOnlyWithinTheShowableYears) {
    using std::chrono::seconds;
    using std::chrono::sys_seconds;
    constexpr int64_t kYearOne = -62135596800;
    constexpr int64_t kLastOf9999 = 253402300799;
    const struct {
        int64_t time;
        std::optional<sys_seconds> lease;
    } cases[] = {
        {1700000000, sys_seconds{seconds{1700000000}}},
        {0, sys_seconds{}},
        {kYearOne, sys_seconds{seconds{kYearOne}}},
        {kLastOf9999, sys_seconds{seconds{kLastOf9999}}},
        {kYearOne - 1, std::nullopt},
        {kLastOf9999 + 1, std::nullopt},
        {std::numeric_limits<int64_t>::max(), std::nullopt},
        {std::numeric_limits<int64_t>::min(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeaseTimeFromTimeT(c.time), c.lease) << c.time;
    }
}

}  // namespace
