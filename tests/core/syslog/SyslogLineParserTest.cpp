#include <gtest/gtest.h>

#include <string>

#include "TimeZone.h"
#include "core/syslog/SyslogLineParser.h"

namespace {

struct LineCase {
    const char* name;
    // A std::string with an explicit length where needed, since one case holds a NUL byte that
    // would end a C string.
    std::string line;
    // The number is facility * 8 + severity, so 134 gives 16 and 6. Characters are not checked to
    // be digits: "1a" counts as 1 * 10 + ('a' - '0') = 59, which gives 7 and 3.
    int facility;
    int severity;
    const char* time;
    const char* host;
    const char* text;
};

void ExpectSplitAsTold(const LineCase& c) {
    SyslogEntry entry;
    ASSERT_TRUE(ParseSyslogLine(c.line, entry));
    EXPECT_EQ(entry.facility, c.facility);
    EXPECT_EQ(entry.severity, c.severity);
    EXPECT_EQ(entry.time, c.time);
    EXPECT_EQ(entry.host, c.host);
    EXPECT_EQ(entry.text, c.text);
}

class ParseSyslogLineAccepts : public testing::TestWithParam<LineCase> {};

TEST_P(ParseSyslogLineAccepts, SplitsTheLine) {
    ExpectSplitAsTold(GetParam());
}

// With colons, the time may contain spaces, as in "Jan  2 03:04:05"; without any, it is just the
// first word. A line with a single space has no host, and one with none is all text. Blanks ahead
// of the text are skipped only if something follows them, so a line that ends in blanks keeps
// them. The literal with control bytes is split because "\xff" would otherwise take the "c" as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseSyslogLineAccepts,
    testing::Values(LineCase{"bsd", "<13>Jan  2 03:04:05 gw01 ppp: link up", 1, 5,
                             "Jan  2 03:04:05", "gw01", "ppp: link up"},
                    LineCase{"colon_host", "<134>Jan  2 03:04:05 Router: WAN up", 16, 6,
                             "Jan  2 03:04:05", "Router", "WAN up"},
                    LineCase{"no_colon", "<0>alpha beta gamma delta", 0, 0, "alpha", "beta",
                             "gamma delta"},
                    LineCase{"double_open", "<<13>a b c", 1, 5, "a", "b", "c"},
                    LineCase{"letter_digit", "<1a>x y z", 7, 3, "x", "y", "z"},
                    LineCase{"empty_pri", "<>x y z", 0, 0, "x", "y", "z"},
                    LineCase{"control_bytes",
                             std::string("<13>t h a\tb\x7f\xff"
                                         "c\r\n"),
                             1, 5, "t", "h", "abc"},
                    LineCase{"blanks_and_nul_skipped", std::string("<13>t h  \0 msg", 14), 1, 5,
                             "t", "h", "msg"},
                    LineCase{"only_blanks_after_host", "<13>t h   ", 1, 5, "t", "h", "  "},
                    LineCase{"one_space", "<13>time rest", 1, 5, "time", "", "rest"},
                    LineCase{"no_space", "<13>lonely", 1, 5, "", "", "lonely"},
                    // Colons ahead of the PRI still choose the anchor; the time is then empty.
                    LineCase{"colon_before_pri", "a:b: <13>x y z", 1, 5, "", "<13>x", "y z"}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(ParseSyslogLine, RejectsLinesWithoutAPriPair) {
    // The third line does hold a valid "<13>", but a '>' comes before the first '<', and the
    // parser does not look further for a later pair.
    for (std::string line :
         {"", "no brackets at all", "x>y<13>Jan 1 a b", "<13 open only", "close only 13>"}) {
        SyslogEntry entry;
        EXPECT_FALSE(ParseSyslogLine(line, entry)) << line;
    }
}

TEST(ParseSyslogLine, HugePriWrapsIn32Bits) {
    // 44444444444444444444 mod 2^32, read as a signed 32-bit number.
    SyslogEntry entry;
    ASSERT_TRUE(ParseSyslogLine("<44444444444444444444>a b c", entry));
    uint32_t wrapped = 0;
    uint32_t place = 1;
    // Adds the twenty fours digit by digit. Unsigned arithmetic wraps modulo 2^32 by definition,
    // so the expected value is reached without signed overflow.
    for (int i = 0; i < 20; ++i, place *= 10) wrapped += 4 * place;
    EXPECT_EQ(entry.severity, static_cast<int32_t>(wrapped) & 7);
    EXPECT_EQ(entry.facility, static_cast<int32_t>(wrapped) >> 3);
}

// These three describe where the datagram came from, which the line itself does not say, so values
// set before the parse must survive it.
TEST(ParseSyslogLine, LeavesAddressPortAndRelayedAlone) {
    SyslogEntry entry;
    entry.address = "10.0.0.1";
    entry.port = 514;
    entry.relayed = 1;
    ASSERT_TRUE(ParseSyslogLine("<13>a b c", entry));
    EXPECT_EQ(entry.address, "10.0.0.1");
    EXPECT_EQ(entry.port, 514);
    EXPECT_EQ(entry.relayed, 1);
}

}  // namespace

namespace {

// Lines in the newer layout, in a zone of UTC so that the shown times are known.
TEST(ParseSyslogLine, FilesALineOfTheNewerLayoutInTheOlderOnesFields) {
    const TimeZone utc("UTC0");
    const LineCase cases[] = {
        // What logger sends by default.
        {"logger",
         "<13>1 2026-12-31T17:10:00.123456+00:00 host1 user - - [timeQuality tzKnown=\"1\"] hello",
         1, 5, "Dec 31 17:10:00", "host1", "user: [timeQuality tzKnown=\"1\"] hello"},
        {"zone", "<134>1 2026-12-31T18:10:00+01:00 gw app 42 ID7 - up", 16, 6, "Dec 31 17:10:00",
         "gw", "app[42]: up"},
        {"nothing but the message", "<14>1 - - - - - - msg", 1, 6, "", "", "msg"},
        // The byte order mark goes; the bytes a line's text never holds, as ever.
        {"utf8 message",
         "<14>1 - h a - - - \xEF\xBB\xBF"
         "caf\xC3\xA9!",
         1, 6, "", "h", "a: caf!"},
        // Not that layout after all: read as the older one.
        {"version only", "<13>1 junk", 1, 5, "1", "", "junk"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSplitAsTold(c);
    }
}

// The full stamp is kept beside the time shown, for the clock check and for the user; a
// line without a readable one keeps none.
TEST(ParseSyslogLine, KeepsTheNewerLayoutsFullStamp) {
    const std::pair<const char*, const char*> cases[] = {
        {"<13>1 2026-12-31T17:10:00.123456+00:00 h a - - - m", "2026-12-31T17:10:00.123456+00:00"},
        {"<13>1 - h a - - - m", ""},
        {"<13>1 2026-13-31T17:10:00Z h a - - - m", ""},
        {"<13>Dec 31 17:10:00 h m", ""},
    };
    for (const auto& [line, stamp] : cases) {
        SyslogEntry entry;
        ASSERT_TRUE(ParseSyslogLine(line, entry)) << line;
        EXPECT_EQ(entry.stamp, stamp) << line;
    }
}

}  // namespace
