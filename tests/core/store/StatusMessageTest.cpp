/*
 * Checks the status report parser on its own, then how the store uses its results. ParseStatusText
 * fills a RouterStatus that the caller keeps between calls, so a general report and an ADSL report
 * add up in the same object. The store keeps one such status per router and copies it to the
 * displayed status only when the displayed router sends a general report.
 */
#include <gtest/gtest.h>

#include "StoreFakes.h"
#include "core/store/StatusParser.h"

namespace {

constexpr int kStatus = 21 * 8 + 6;
const std::string kGeneral =
    "LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE GW_IP=10.0.0.1 BBandIp=10.0.0.2 "
    "TxPkt=5 TxRate=1 RxPkt=6 RxRate=2 ] Model:[Style=52 ModelName=R 1000]";
const std::string kAdsl =
    "ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=512 DownSpeed=8000 SNR=10 Atten=20 ]";

TEST(StatusParser, GeneralReportFillsEveryValue) {
    RouterStatus status;
    EXPECT_EQ(ParseStatusText(kGeneral, status), StatusKind::General);
    EXPECT_EQ(status.lan, (LanStatus{"100", "200"}));
    // The fields are not in the order of the text: BBandIp comes before GW_IP, and both packet
    // counts come before both rates.
    EXPECT_EQ(status.wan, (WanStatus{"10.0.0.2", "10.0.0.1", "PPPoE", "5", "6", "1", "2"}));
    EXPECT_EQ(status.modelName, "R 1000");
    EXPECT_EQ(status.adsl.present, 1);
}

TEST(StatusParser, EdgesOfValueExtraction) {
    // One object is reused throughout: a general report empties the LAN and WAN values it does not
    // contain, so each check sees only its own text.
    RouterStatus status;
    // The Style value runs to ']', so the model name is part of it and still reads as 52.
    ParseStatusText("Model:[Style=52 ModelName=X]", status);
    EXPECT_EQ(status.adsl.present, 1);
    EXPECT_EQ(status.modelName, "X");
    // 49 and 100 lie just outside the accepted styles, while 52 and 99 are inside; text and
    // negative numbers count as absent too.
    for (const char* style : {"Style=12", "Style=abc", "Style=100", "Style=49", "Style=-60"}) {
        ParseStatusText(std::string("Model:[") + style + " ModelName=Y]", status);
        EXPECT_EQ(status.adsl.present, 0) << style;
    }
    // Blanks before the number are skipped. The loop left present at 0, so the 1 can only come
    // from this call.
    ParseStatusText("Model:[Style=  99]", status);
    EXPECT_EQ(status.adsl.present, 1);

    // A space-terminated value at the very end has no terminator and is empty.
    ParseStatusText("WAN_Status:[RxRate=2]", status);
    EXPECT_EQ(status.wan.rxRate, "");
    // Keys belong to their section: Tx= outside LAN_Status does not count.
    ParseStatusText("Tx=1 Rx=2 WAN_Status:[TxPkt=7 ]", status);
    EXPECT_EQ(status.lan, (LanStatus{"", ""}));
    EXPECT_EQ(status.wan.txPackets, "7");
    // Keys are case-sensitive.
    ParseStatusText("WAN_Status:[txpkt=7 ]", status);
    EXPECT_EQ(status.wan.txPackets, "");
    // A key may be found past its section's closing bracket.
    ParseStatusText("LAN_Status:[] Rx=9 ", status);
    EXPECT_EQ(status.lan.rxPackets, "9");
}

TEST(StatusParser, AdslReportTouchesOnlyTheAdslValues) {
    RouterStatus status;
    ParseStatusText(kGeneral, status);
    EXPECT_EQ(ParseStatusText(kAdsl, status), StatusKind::Adsl);
    EXPECT_EQ(status.adsl, (AdslStatus{1, "G.dmt", "SHOWTIME", "512", "8000", "10", "20"}));
    EXPECT_EQ(status.modelName, "R 1000");
    // A general report keeps the ADSL texts and only recomputes presence.
    ParseStatusText("Model:[Style=12]", status);
    EXPECT_EQ(status.adsl.present, 0);
    EXPECT_EQ(status.adsl.state, "SHOWTIME");
    EXPECT_EQ(status.lan.txPackets, "");
}

using StatusMessages = StoreTest;

TEST_F(StatusMessages, FirstReportingRouterBecomesDisplayed) {
    // A log line does not select its router, so the second router, in slot 1, is the first to
    // report and becomes the displayed one.
    Receive("10.0.0.1", 134, "log line first");
    Receive("10.0.0.2", kStatus, kGeneral);
    EXPECT_EQ(store.SelectedIp(), "10.0.0.2");
    EXPECT_EQ(store.DisplayedStatus(), store.Router(1).status);
    EXPECT_EQ(notifier.CountOf(WM_STATUS_CHANGED), 1);
}

TEST_F(StatusMessages, OnlyGeneralReportsOfTheDisplayedRouterReachThePanel) {
    Receive("10.0.0.1", kStatus, kGeneral);
    Receive("10.0.0.2", 134, "x");
    notifier.posted.clear();

    Receive("10.0.0.2", kStatus, "Model:[Style=60 ModelName=Other]");
    EXPECT_EQ(store.Router(1).status.modelName, "Other");
    EXPECT_EQ(store.DisplayedStatus().modelName, "R 1000");

    // The ADSL values reach the router's own record but not the panel, and nothing is posted.
    Receive("10.0.0.1", kStatus, kAdsl);
    EXPECT_EQ(store.Router(0).status.adsl.state, "SHOWTIME");
    EXPECT_EQ(store.DisplayedStatus().adsl.state, "");
    EXPECT_TRUE(notifier.posted.empty());

    // The next general report copies the whole stored status, which brings the earlier ADSL state
    // to the panel with it.
    Receive("10.0.0.1", kStatus, kGeneral);
    EXPECT_EQ(store.DisplayedStatus().adsl.state, "SHOWTIME");
    EXPECT_EQ(notifier.CountOf(WM_STATUS_CHANGED), 1);
    // Status reports are consumed as status and are filed on no log page.
    for (LogCategory c : kFileOrder) EXPECT_TRUE(store.Router(0).List(c).empty());
}

}  // namespace
