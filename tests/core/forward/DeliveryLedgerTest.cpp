#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/forward/DeliveryLedger.h"

namespace {

constexpr SpoolPosition kFirst{100, 1};
constexpr SpoolPosition kSecond{250, 2};
constexpr SpoolPosition kThird{400, 3};

TEST(DeliveryLedger, NamesTheLatestPositionWhoseBytesAreAllAcknowledged) {
    struct Case {
        const char* what;
        uint64_t acked;
        std::optional<SpoolPosition> expected;
    };
    // Checkpoints at 1001, 2001 and 3001 bytes (the SYN counts one).
    const std::vector<Case> cases = {
        {"nothing reached yet", 1000, std::nullopt},
        {"exactly the first", 1001, kFirst},
        {"between the first and the second", 1500, kFirst},
        {"past two at once gives the later", 2500, kSecond},
        {"past all", 99999, kThird},
    };
    for (const Case& c : cases) {
        // A fresh ledger per case, because Acknowledged removes what it names and a shared ledger
        // would carry that into the next case.
        DeliveryLedger ledger;
        ledger.Checkpoint(kFirst, 1001);
        ledger.Checkpoint(kSecond, 2001);
        ledger.Checkpoint(kThird, 3001);
        EXPECT_EQ(ledger.Acknowledged(c.acked), c.expected) << c.what;
    }
}

TEST(DeliveryLedger, APositionIsNamedOnceAndTheRestWaitForMoreAcknowledgements) {
    DeliveryLedger ledger;
    ledger.Checkpoint(kFirst, 1001);
    ledger.Checkpoint(kSecond, 2001);
    EXPECT_EQ(ledger.Acknowledged(1001), kFirst);
    EXPECT_EQ(ledger.Acknowledged(1001), std::nullopt);
    // kSecond needs 2001 bytes, so 2000 is one short and it stays in the ledger.
    EXPECT_EQ(ledger.Acknowledged(2000), std::nullopt);
    EXPECT_FALSE(ledger.Empty());
    EXPECT_EQ(ledger.Acknowledged(2001), kSecond);
    EXPECT_TRUE(ledger.Empty());
}

// A write of three messages of 100, 150 and 150 bytes, after 1000 bytes (SYN included)
// already in the kernel: a connection that breaks inside the write has delivered each message
// whose last byte was acknowledged, and only those.
TEST(DeliveryLedger, OnAPlainStreamEachMessageOfAWriteIsDeliveredByItsOwnLastByte) {
    struct Case {
        const char* what;
        uint64_t acked;
        std::optional<SpoolPosition> expected;
    };
    const std::vector<Case> cases = {
        {"only bytes before the write", 1000, std::nullopt},
        {"the first message but its last byte", 1099, std::nullopt},
        {"the first message whole", 1100, kFirst},
        {"inside the second", 1200, kFirst},
        {"the second whole", 1250, kSecond},
        {"the whole write", 1400, kThird},
    };
    for (const Case& c : cases) {
        DeliveryLedger ledger;
        ledger.CheckpointEach({{kFirst, 100}, {kSecond, 250}, {kThird, 400}}, 1400);
        EXPECT_EQ(ledger.Acknowledged(c.acked), c.expected) << c.what;
    }
}

TEST(DeliveryLedger, ANewConnectionForgetsTheOldCounts) {
    DeliveryLedger ledger;
    ledger.Checkpoint(kFirst, 5001);
    ledger.Reset();
    EXPECT_TRUE(ledger.Empty());
    // The new connection counts from its own SYN: an old checkpoint would hold this one back.
    ledger.Checkpoint(kSecond, 201);
    EXPECT_EQ(ledger.Acknowledged(201), kSecond);
}

}  // namespace
