/*
 * Checks how remembered line fingerprints tell a relayed line that has come back from a new one.
 * The tests store a line with Remember, with its sender and a time in milliseconds, then ask
 * TakeReturning about a later arrival. A match needs the same fingerprint, another sender and a
 * time inside the window, and it uses up one remembered copy. Times are passed in, so no test
 * waits on a clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/syslog/RelayedLineTable.h"

namespace {

using Sender = RelayedLineTable::Sender;

const Sender kRouter{0xC0A80101, 514};      // 192.168.1.1, sends straight to us
const Sender kUpstream{0xC0A80114, 514};    // the monitor before us in a chain
const Sender kRingsLast{0xC0A80116, 5140};  // the monitor that relays to us in a ring
const Sender kSameHostOther{0xC0A80101, 515};

const uint64_t kLine = RelayedLineTable::Fingerprint("<134>Jan  2 03:04:05 Router: WAN up");

}  // namespace

TEST(RelayedLineTable, ACopyFromAnotherSenderHasComeRoundOnce) {
    RelayedLineTable table;
    table.Remember(kLine, kRouter, 1000);
    EXPECT_TRUE(table.TakeReturning(kLine, kRingsLast, 1001));
    // That relayed copy is accounted for: a second arrival is something new.
    EXPECT_FALSE(table.TakeReturning(kLine, kRingsLast, 1002));
}

TEST(RelayedLineTable, RepeatsFromTheSameSenderAreNeverTakenForReturns) {
    RelayedLineTable table;
    for (int repeat = 0; repeat < 5; ++repeat) {
        // Asked before the line is remembered; from the second round on the table holds it, and
        // only the equal sender makes the answer false.
        EXPECT_FALSE(table.TakeReturning(kLine, kUpstream, 1000 + repeat)) << repeat;
        table.Remember(kLine, kUpstream, 1000 + repeat);
    }
}

TEST(RelayedLineTable, EachRelayedCopyAccountsForOneReturningCopy) {
    RelayedLineTable table;
    table.Remember(kLine, kRouter, 1000);
    // The repeat adds a second copy instead of replacing the first, so two takes succeed and the
    // third fails.
    table.Remember(kLine, kRouter, 1100);
    EXPECT_TRUE(table.TakeReturning(kLine, kRingsLast, 1101));
    EXPECT_TRUE(table.TakeReturning(kLine, kRingsLast, 1102));
    EXPECT_FALSE(table.TakeReturning(kLine, kRingsLast, 1103));
}

TEST(RelayedLineTable, OnlyTheSameLineWithinTheWindowMatches) {
    struct Case {
        const char* name;
        uint64_t arriving;
        Sender from;
        int64_t atMs;
        bool returning;
    };
    const uint64_t other = RelayedLineTable::Fingerprint("<134>Jan  2 03:04:05 Router: WAN upp");
    // A sender is address and port together, so port 515 on the router's address counts as
    // another. The window's end is exclusive: an arrival exactly kWindowMs after 1000 no longer
    // matches.
    const Case cases[] = {
        {"another_line", other, kRingsLast, 1001, false},
        {"same_host_other_port", kLine, kSameHostOther, 1001, true},
        {"just_within_the_window", kLine, kRingsLast, 1000 + RelayedLineTable::kWindowMs - 1, true},
        {"after_the_window", kLine, kRingsLast, 1000 + RelayedLineTable::kWindowMs, false},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, since a match takes the copy away.
        RelayedLineTable table;
        table.Remember(kLine, kRouter, 1000);
        EXPECT_EQ(table.TakeReturning(c.arriving, c.from, c.atMs), c.returning) << c.name;
    }
}

TEST(RelayedLineTable, ARepeatRenewsTheWindowOfItsLine) {
    RelayedLineTable table;
    table.Remember(kLine, kRouter, 1000);
    table.Remember(kLine, kRouter, 2500);
    // The first copy is 3000 ms old here, but its age counts from the repeat at 2500, so both
    // copies can still be taken.
    EXPECT_TRUE(table.TakeReturning(kLine, kRingsLast, 4000));
    EXPECT_TRUE(table.TakeReturning(kLine, kRingsLast, 4001));
}

TEST(RelayedLineTable, AFloodOfLinesForgetsTheOldestNotTheNewest) {
    RelayedLineTable table;
    table.Remember(kLine, kRouter, 1000);
    uint64_t newest = 0;
    for (int i = 0; i < 100000; ++i) {
        newest = RelayedLineTable::Fingerprint("<134>t h line " + std::to_string(i));
        table.Remember(newest, kRouter, 1001);
    }
    EXPECT_TRUE(table.TakeReturning(newest, kRingsLast, 1002));
    // Only 2 ms old, so it is the flood that pushed it out, not the window.
    EXPECT_FALSE(table.TakeReturning(kLine, kRingsLast, 1002));
}
