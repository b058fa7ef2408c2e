#include <gtest/gtest.h>

#include <cstdint>

#include "core/syslog/KnownSenders.h"

// Every router the store can hold, and the neighbours of a LAN that collide in the table,
// keep the time they were first noted; others are not known.
TEST(KnownSenders, KeepsTheFirstTimeOfEverySenderNoted) {
    KnownSenders known;
    const uint32_t lan = 0xC0A80100;  // 192.168.1.0
    for (uint32_t host = 1; host <= 255; ++host) known.Note(lan + host, host);
    for (uint32_t host = 1; host <= 255; ++host) known.Note(lan + host, 1000 + host);
    for (uint32_t host = 1; host <= 255; ++host) EXPECT_EQ(known.KnownSince(lan + host), host);
    EXPECT_EQ(known.KnownSince(lan + 256), KnownSenders::kNever);
    EXPECT_EQ(known.KnownSince(0x0A000001), KnownSenders::kNever);
}

// A full table notes no more, but never loses one it holds, and a look-up of an address it
// does not hold ends.
TEST(KnownSenders, AFullTableKeepsWhatItHolds) {
    KnownSenders known;
    for (uint32_t a = 1; a <= KnownSenders::kSlots + 10; ++a) known.Note(a, a);
    for (uint32_t a = 1; a <= KnownSenders::kSlots; ++a) ASSERT_EQ(known.KnownSince(a), a);
    EXPECT_EQ(known.KnownSince(KnownSenders::kSlots + 1), KnownSenders::kNever);
    known.Note(0, 5);
    EXPECT_EQ(known.KnownSince(0), KnownSenders::kNever);
}
