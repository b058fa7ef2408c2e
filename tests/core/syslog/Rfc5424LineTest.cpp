#include <gtest/gtest.h>

#include <string>

#include "TimeZone.h"
#include "core/syslog/Rfc5424Line.h"

namespace {

struct GoodCase {
    const char* line;
    int pri;
    std::optional<int64_t> stampMs;
    const char* hostname;
    const char* text;  // as filed
};

TEST(Rfc5424LineTest, ReadsTheHeaderAndFilesAppProcessDataAndMessage) {
    const GoodCase cases[] = {
        // What logger sends by default.
        {"<13>1 2026-12-31T17:10:00.123456+00:00 host1 user - - [timeQuality tzKnown=\"1\" "
         "isSynced=\"0\"] hello world",
         13, 1'798'737'000'123, "host1",
         "user: [timeQuality tzKnown=\"1\" isSynced=\"0\"] hello world"},
        {"<165>1 2003-10-11T22:14:15.003Z mymachine.example.com evntslog 1234 ID47 "
         "[exampleSDID@32473 iut=\"3\" eventSource=\"Application\"][other a=\"x\\\"]y\"] "
         "\xEF\xBB\xBF"
         "An application event",
         165, 1'065'910'455'003, "mymachine.example.com",
         "evntslog[1234]: [exampleSDID@32473 iut=\"3\" eventSource=\"Application\"][other "
         "a=\"x\\\"]y\"] An application event"},
        // Zones either side of UTC, no fraction, nothing but the header.
        {"<0>1 2026-01-01T01:00:00+01:00 - - - - -", 0, 1'767'225'600'000, "", ""},
        {"<34>1 2025-12-31T19:30:00-05:30 h app 7 - - text", 34, 1'767'229'200'000, "h",
         "app[7]: text"},
        {"<34>1 - h - - - - only a message", 34, std::nullopt, "h", "only a message"},
        // A relay that read the older layout keeps the blank after the tag in the message.
        {"<166>1 2027-01-01T10:00:00+00:00 rtr wan - - -  link up", 166, 1'798'797'600'000, "rtr",
         "wan: link up"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<Rfc5424Line> line = ReadRfc5424Line(c.line);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->pri, c.pri);
        EXPECT_EQ(line->stampMs, c.stampMs);
        EXPECT_EQ(line->hostname, c.hostname);
        EXPECT_EQ(Rfc5424Text(*line), c.text);
    }
}

TEST(Rfc5424LineTest, LeavesOtherLinesToTheOlderLayout) {
    for (const char* line : {
             "<13>Dec 31 17:10:00 host1 user: hello",           // the older layout
             "<13>2 2026-12-31T17:10:00Z h a p m - x",          // another version
             "<13>1 2026-12-31 17:10:00Z h a p m - x",          // no T
             "<13>1 2026-13-31T17:10:00Z h a p m - x",          // month 13
             "<13>1 2026-12-31T17:10:00.1234567Z h a p m - x",  // seven digits of fraction
             "<13>1 2026-12-31T17:10:00+0100 h a p m - x",      // zone without a colon
             "<13>1 2026-12-31T17:10:00Z h a p m [open x",      // data never closed
             "<13>1 2026-12-31T17:10:00Z h a p m [a]x",         // no blank after the data
             "<13>1 2026-12-31T17:10:00Z h a p",                // header cut short
             "<192>1 - h a p m - x",                            // no such priority
             "<>1 - h a p m - x",
         }) {
        EXPECT_FALSE(ReadRfc5424Line(line)) << line;
    }
}

TEST(Rfc5424LineTest, WritesTheStampInTheOlderLayoutInLocalTime) {
    {
        const TimeZone winter("CET-1");
        EXPECT_EQ(BsdStampAt(1'798'737'000'123), "Dec 31 18:10:00");
        EXPECT_EQ(BsdStampAt(1'782'000'000'000), "Jun 21 01:00:00");
    }
    const std::string withSummer = "CET-1CEST,M3.5.0,M10.5.0/3";
    if (!TimeZone::CanFollowRulesOf(withSummer)) GTEST_SKIP() << "no summer time rules here";
    const TimeZone zone(withSummer);
    EXPECT_EQ(BsdStampAt(1'783'000'000'000), "Jul  2 15:46:40");
}

}  // namespace
