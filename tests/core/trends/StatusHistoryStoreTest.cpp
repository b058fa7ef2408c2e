/*
 * Sends syslog text to the store as a router would and checks which points its status history then
 * holds. The fixture stamps each entry with a chosen receive time, since points are placed by that
 * time, and reads the history back as a plain vector. Parsing, merging and rate calculation are
 * thus tested together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/trends/StatusHistory.h"
#include "store/StoreFakes.h"

namespace {

// A syslog priority is facility times 8 plus severity, so this is 174: facility 21, severity 6.
constexpr int kStatus = 21 * 8 + 6;
constexpr int64_t kStart = 1'765'000'000'000;

std::string General(int tx, int rx, int wanTx) {
    return "LAN_Status:[Tx=" + std::to_string(tx) + " Rx=" + std::to_string(rx) +
           " ] WAN_Status:[BBandMode=PPPoE GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=" +
           std::to_string(wanTx) + " RxPkt=6 RxRate=2 ] Model:[Style=52 ModelName=R 1000]";
}
const std::string kAdsl =
    "ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=512 DownSpeed=8000 SNR=10 Atten=20 ]";

class StatusHistoryStore : public StoreTest {
  protected:
    void ReceiveAt(int64_t receivedMs, const std::string& text, int priority = kStatus) {
        SyslogEntry entry = Entry("10.0.0.1", priority, text);
        entry.receivedMs = receivedMs;
        Receive(entry);
    }

    std::vector<StatusPoint> Points() const {
        std::vector<StatusPoint> points;
        // HistoryOf gives null until a status report has come in, so a test must receive one
        // before it calls this.
        store.HistoryOf("10.0.0.1")->ForEach(0, [&](const StatusPoint& p) { points.push_back(p); });
        return points;
    }
};

TEST_F(StatusHistoryStore, ReportsAsRoutersSendThemBecomePoints) {
    EXPECT_EQ(store.HistoryOf("10.0.0.1"), nullptr);
    // A general report then the ADSL one, every five seconds; log lines add nothing.
    ReceiveAt(kStart, General(1000, 2000, 300));
    // Only 2 ms after the general report, so it fills in the ADSL values of the same point.
    ReceiveAt(kStart + 2, kAdsl);
    ReceiveAt(kStart + 2500, "a log line", 134);
    ReceiveAt(kStart + 5000, General(6000, 4500, 310));
    ReceiveAt(kStart + 5002, kAdsl);

    ASSERT_NE(store.HistoryOf("10.0.0.1"), nullptr);
    EXPECT_EQ(store.HistoryOf("10.0.0.2"), nullptr);
    const std::vector<StatusPoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(points[0].newSegment);
    EXPECT_EQ(points[0].wanTxRate, 300);
    EXPECT_EQ(points[0].snrMarginDb, 10);
    EXPECT_EQ(points[1].timeMs, kStart + 5000);
    // The counters rose by 5000 and 2500 over 5 s, which gives 1000 and 500 a second.
    EXPECT_DOUBLE_EQ(points[1].lanTxRate, 1000);
    EXPECT_DOUBLE_EQ(points[1].lanRxRate, 500);
    EXPECT_EQ(points[1].wanTxRate, 310);
    EXPECT_EQ(points[1].wanRxRate, 2);
    EXPECT_EQ(points[1].adslUpKbps, 512);
    EXPECT_EQ(points[1].adslDownKbps, 8000);
    EXPECT_EQ(points[1].attenuationDb, 20);
}

TEST_F(StatusHistoryStore, AReportWithoutAReceiveTimeIsNoPoint) {
    ReceiveAt(0, General(1, 2, 3));
    ASSERT_NE(store.HistoryOf("10.0.0.1"), nullptr);
    // The history exists but stays empty, while the router's current status still takes the
    // report.
    EXPECT_EQ(store.HistoryOf("10.0.0.1")->Count(), 0u);
    EXPECT_EQ(store.Router(0).status.lan.txPackets, "1");
}

}  // namespace
