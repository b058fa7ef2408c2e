/*
 * Checks the text of simulated syslog lines: the header's time stamp and the two status reports.
 * The fixture pins the process time zone to UTC around each test and puts the former one back,
 * since the stamps are local time. The reports get a ready stamp and hand-set numbers, so they
 * depend on neither the clock nor the drift.
 */
#include "SyslogLineMaker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Time stamps are local time; these run in UTC so that the expected texts hold anywhere.
class SyslogLineMakerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer getenv returned; it stays
        // empty when TZ was not set, which TearDown tells apart from an empty value.
        if (const char* zone = std::getenv("TZ")) savedZone = zone;
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the changed TZ, which localtime_r need not do by itself.
        tzset();
    }
    void TearDown() override {
        if (savedZone) {
            setenv("TZ", savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> savedZone;
};

// 2026-12-31 23:59:30 UTC
constexpr std::time_t kNewYearsEve = 1798761570;

TEST_F(SyslogLineMakerTest, HeaderTimeTakesTheOffsetAcrossMidnightAndTheYear) {
    struct Case {
        std::time_t now;
        int64_t offset;
        const char* stamp;
    };
    const Case cases[] = {
        {kNewYearsEve, 0, "Dec 31 23:59:30"},
        {kNewYearsEve, 29, "Dec 31 23:59:59"},
        {kNewYearsEve, 30, "Jan  1 00:00:00"},  // the day padded with a space
        {kNewYearsEve, 3600, "Jan  1 00:59:30"},
        {kNewYearsEve + 60, -31, "Dec 31 23:59:59"},
        {kNewYearsEve + 60, -90, "Dec 31 23:59:00"},
        {kNewYearsEve - 10 * 86400, 86400 + 31, "Dec 23 00:00:01"},  // midnight in the month
        {kNewYearsEve - 20 * 86400, -86400, "Dec 10 23:59:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SyslogLineMaker::TimeStamp(c.now, c.offset), c.stamp) << c.offset;
    }
}

TEST_F(SyslogLineMakerTest, StatusReportsCarryTheNumbersTheyAreGiven) {
    // Seed 7 makes router 4 a model with an ADSL line and router 0 one without.
    const SyslogLineMaker adsl(4, 7, 0);
    const SyslogLineMaker plain(0, 7, 0);
    StatusNumbers numbers;
    // Larger than 32 bits can hold (4294967295), so a counter narrowed on its way to the text
    // would show.
    numbers.lanTx = 12345678901;
    numbers.lanRx = 2;
    numbers.wanTx = 3;
    numbers.wanRx = 4;
    numbers.wanTxRate = 5;
    numbers.wanRxRate = 6;
    numbers.upSpeed = 640;
    numbers.downSpeed = 9600;
    numbers.snrMargin = 17;
    numbers.attenuation = 31;
    const std::string general = adsl.GeneralStatus("Jan  1 00:00:00", numbers);
    // The priority 174 is facility 21 times 8 plus severity 6.
    EXPECT_NE(general.find("<174>Jan  1 00:00:00 rtr4 LAN_Status:[Tx=12345678901 Rx=2 ]"),
              std::string::npos)
        << general;
    EXPECT_NE(general.find(" TxPkt=3 TxRate=5 RxPkt=4 RxRate=6 ]"), std::string::npos) << general;
    EXPECT_EQ(adsl.AdslStatus("Jan  1 00:00:00", numbers),
              "<174>Jan  1 00:00:00 rtr4 ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=640 "
              "DownSpeed=9600 SNR=17 Atten=31 ]");
    // Gets the same numbers as the ADSL router, so only the model can make the difference.
    EXPECT_EQ(plain.AdslStatus("Jan  1 00:00:00", numbers), "");
}

}  // namespace
