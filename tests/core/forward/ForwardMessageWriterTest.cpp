/*
 * Checks the exact bytes a syslog entry becomes when it is passed on in the RFC 5424 or RFC 3164
 * format, and how such messages are framed with their length. A table of cases runs through one
 * parameterised test, which sets a time zone, writes the entry with a fresh writer and compares
 * the whole message. Separate tests cover what a table cannot: a writer reused over several
 * seconds, a buffer that already holds text, and times that are replaced by the current one.
 */
#include "core/forward/ForwardMessageWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <ostream>
#include <string>

#include "CalendarTime.h"
#include "TimeZone.h"

namespace {

// POSIX zone strings count the offset westwards, so the sign is the reverse of the one in a
// timestamp: "CET-1" is written as +01:00 and "NST+3:30" as -03:30. The summer rule runs from the
// last Sunday of March to the last Sunday of October, changing back at 3 o'clock.
constexpr const char* kCet = "CET-1";
constexpr const char* kCetWithSummer = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kIndia = "IST-5:30";
constexpr const char* kNewfoundland = "NST+3:30";
constexpr const char* kUtc = "UTC0";

constexpr int64_t kDecember15 = 1797367318123;  // 2026-12-15 20:41:58.123 UTC
constexpr int64_t kDecember4 = 1796428799005;   // 2026-12-04 23:59:59.005 UTC
constexpr int64_t kJuly1 = 1782864000000;       // 2026-07-01 00:00:00.000 UTC

SyslogEntry Entry(int32_t facility, int32_t severity, std::string host, std::string text,
                  std::string address = "192.168.1.1", int64_t receivedMs = kDecember15) {
    SyslogEntry entry;
    entry.facility = facility;
    entry.severity = severity;
    entry.time = "Dec 15 21:41:57";  // the router's own time, never forwarded
    entry.host = std::move(host);
    entry.text = std::move(text);
    entry.address = std::move(address);
    entry.port = 514;
    entry.receivedMs = receivedMs;
    return entry;
}

// Uses a new writer for each entry, so no time conversion kept from an earlier case can influence
// the result.
std::string Written(ForwardFormat format, const SyslogEntry& entry) {
    ForwardMessageWriter writer(format);
    std::string out;
    writer.Append(entry, out);
    return out;
}

struct MessageCase {
    const char* name;
    const char* zone;
    ForwardFormat format;
    SyslogEntry entry;
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in reports, in
// place of a dump of the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class ForwardMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(ForwardMessage, IsWrittenExactly) {
    // Asked before the zone is set, so that a runtime without the rules skips the case and does
    // not fail it with a wrong offset.
    if (!TimeZone::CanFollowRulesOf(GetParam().zone))
        GTEST_SKIP() << "this C runtime cannot follow the summer time rules of " << GetParam().zone;
    // Must exist before the writer runs and until it has finished: the writer is given no zone,
    // yet the expected offset depends on this one.
    const TimeZone zone(GetParam().zone);
    EXPECT_EQ(Written(GetParam().format, GetParam().entry), GetParam().expected);
}

using enum ForwardFormat;

const std::string k48Bytes(48, 'h');
// Tab and blank are dropped before the cut. The 252 ones and ".23.4" would make 257 bytes, so the
// limit of 255 leaves the ones and ".23". Cutting first would give a shorter result.
const std::string kLongAddress = std::string(252, '1') + "\t.2 3.4";

// PRI is facility times 8 plus severity: 4 and 3 give 35, 23 and 7 give 191. Facility 24 would
// give 192, so such an entry gets 13, as do a negative facility and a severity of 8. The offset
// can move the date as well: 20:41:58 UTC plus 5:30 is 02:11:58 on December 16. A part of an RFC
// 5424 header that cannot be filled becomes "-", so the fields after it keep their places. The
// function at the end supplies test names, which GoogleTest wants unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    ForwardMessages, ForwardMessage,
    testing::Values(
        // Times: the local offset of each zone and date, milliseconds padded.
        MessageCase{"Cet", kCet, Rfc5424, Entry(4, 3, "dhcpd", "lease renewed"),
                    "<35>1 2026-12-15T21:41:58.123+01:00 192.168.1.1 dhcpd - - - lease renewed"},
        MessageCase{"Utc", kUtc, Rfc5424, Entry(4, 3, "dhcpd", "lease renewed"),
                    "<35>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 dhcpd - - - lease renewed"},
        MessageCase{"HalfHourEastNextDay", kIndia, Rfc5424, Entry(1, 6, "kernel", "up"),
                    "<14>1 2026-12-16T02:11:58.123+05:30 192.168.1.1 kernel - - - up"},
        MessageCase{"HalfHourWest", kNewfoundland, Rfc5424, Entry(1, 6, "kernel", "up"),
                    "<14>1 2026-12-15T17:11:58.123-03:30 192.168.1.1 kernel - - - up"},
        MessageCase{"SummerTime", kCetWithSummer, Rfc5424,
                    Entry(1, 6, "kernel", "up", "10.0.0.1", kJuly1),
                    "<14>1 2026-07-01T02:00:00.000+02:00 10.0.0.1 kernel - - - up"},
        MessageCase{"WinterInSummerZone", kCetWithSummer, Rfc5424,
                    Entry(1, 6, "kernel", "up", "10.0.0.1", kDecember4),
                    "<14>1 2026-12-05T00:59:59.005+01:00 10.0.0.1 kernel - - - up"},
        // PRI: the whole range, and what no header can hold.
        MessageCase{"PriorityZero", kUtc, Rfc5424, Entry(0, 0, "k", "t"),
                    "<0>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 k - - - t"},
        MessageCase{"Priority191", kUtc, Rfc5424, Entry(23, 7, "k", "t"),
                    "<191>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 k - - - t"},
        MessageCase{"Priority192", kUtc, Rfc3164, Entry(24, 0, "k", "t"),
                    "<13>Dec 15 20:41:58 192.168.1.1 t"},
        MessageCase{"NegativeFacility", kUtc, Rfc5424, Entry(-1, 7, "k", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 k - - - t"},
        MessageCase{"SeverityOutOfRange", kUtc, Rfc5424, Entry(0, 8, "k", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 k - - - t"},
        // APP-NAME: the host word whole, or nothing.
        MessageCase{"AppNameOf48", kUtc, Rfc5424, Entry(1, 5, k48Bytes, "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 " + k48Bytes + " - - - t"},
        MessageCase{"AppNameOf49", kUtc, Rfc5424, Entry(1, 5, k48Bytes + "h", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 - - - - t"},
        MessageCase{"EmptyAppName", kUtc, Rfc5424, Entry(1, 5, "", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 - - - - t"},
        MessageCase{"AppNameWithDelete", kUtc, Rfc5424, Entry(1, 5, "ab\x7f", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 - - - - t"},
        MessageCase{"AppNameWithHighByte", kUtc, Rfc5424, Entry(1, 5, "r\xe9seau", "t"),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 - - - - t"},
        // HOSTNAME: only the bytes it may hold, at most 255 of them.
        MessageCase{"NoAddress", kUtc, Rfc5424, Entry(1, 5, "k", "t", ""),
                    "<13>1 2026-12-15T20:41:58.123+00:00 - k - - - t"},
        MessageCase{
            "AddressBlanksLeftOutAndCut", kUtc, Rfc5424, Entry(1, 5, "k", "t", kLongAddress),
            "<13>1 2026-12-15T20:41:58.123+00:00 " + std::string(252, '1') + ".23 k - - - t"},
        // MSG is optional: no blank is left for an empty one.
        MessageCase{"EmptyText", kUtc, Rfc5424, Entry(1, 5, "k", ""),
                    "<13>1 2026-12-15T20:41:58.123+00:00 192.168.1.1 k - - -"},
        MessageCase{"EmptyTextOld", kUtc, Rfc3164, Entry(1, 5, "k", ""),
                    "<13>Dec 15 20:41:58 192.168.1.1"},
        // RFC 3164: English month, day padded with a blank, no fraction, no host word.
        MessageCase{"OldFormat", kCet, Rfc3164, Entry(4, 3, "dhcpd", "lease renewed"),
                    "<35>Dec 15 21:41:58 192.168.1.1 lease renewed"},
        MessageCase{"OldFormatDayPadded", kUtc, Rfc3164,
                    Entry(4, 3, "dhcpd", "x", "10.0.0.1", kDecember4),
                    "<35>Dec  4 23:59:59 10.0.0.1 x"},
        MessageCase{"OldFormatSummer", kCetWithSummer, Rfc3164,
                    Entry(4, 3, "dhcpd", "x", "10.0.0.1", kJuly1),
                    "<35>Jul  1 02:00:00 10.0.0.1 x"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// One writer keeps one second's conversion: a line from another second, earlier or later,
// must not reuse it, nor a line of the same second with other milliseconds.
TEST(ForwardMessageWriter, SecondsChangingBackAndForthKeepTheirOwnTime) {
    const TimeZone zone(kCet);
    ForwardMessageWriter writer(Rfc3164);
    std::string out;
    // The third time returns to the first second after another one came between, and its
    // milliseconds reach 999 without leaving second 58. Adding 1000 to the first time gives second
    // 59.
    for (int64_t ms : {kDecember15, kDecember4, kDecember15 + 876, kDecember15 + 1000}) {
        writer.Append(Entry(1, 5, "k", "t", "10.0.0.1", ms), out);
        out += '\n';
    }
    EXPECT_EQ(out,
              "<13>Dec 15 21:41:58 10.0.0.1 t\n"
              "<13>Dec  5 00:59:59 10.0.0.1 t\n"
              "<13>Dec 15 21:41:58 10.0.0.1 t\n"
              "<13>Dec 15 21:41:59 10.0.0.1 t\n");

    // The old format shows no fraction, so only RFC 5424 can reveal milliseconds reused along with
    // the second; 123 plus 753 must appear as 876.
    ForwardMessageWriter precise(Rfc5424);
    std::string lines;
    for (int64_t ms : {kDecember15, kDecember15 + 876 - 123}) {
        precise.Append(Entry(1, 5, "k", "t", "10.0.0.1", ms), lines);
        lines += '\n';
    }
    EXPECT_EQ(lines,
              "<13>1 2026-12-15T21:41:58.123+01:00 10.0.0.1 k - - - t\n"
              "<13>1 2026-12-15T21:41:58.876+01:00 10.0.0.1 k - - - t\n");
}

TEST(ForwardMessageWriter, AppendsAfterWhatTheBufferHolds) {
    const TimeZone zone(kUtc);
    ForwardMessageWriter writer(Rfc3164);
    std::string out = "kept ";
    // Append adds to the string and never clears it, which lets a caller collect several messages
    // in one buffer.
    writer.Append(Entry(1, 5, "k", "t"), out);
    EXPECT_EQ(out, "kept <13>Dec 15 20:41:58 192.168.1.1 t");
}

// A time the monitor did not know, or one no header can hold, is the time of writing.
TEST(ForwardMessageWriter, UnknownOrImpossibleTimeIsNow) {
    const TimeZone zone(kUtc);
    const auto stamp = [](time_t second) {
        const std::tm utc = UtcCalendar(second);
        char text[32];
        strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
        return std::string(text);
    };
    // Zero and a negative time count as unknown. The last value is the first millisecond of the
    // year 10000, which no longer fits a four-digit year.
    for (int64_t receivedMs : {int64_t{0}, int64_t{-5000}, int64_t{253402300800000}}) {
        // The clock may tick while the message is written, so the second before and the second
        // after are both accepted.
        const time_t before = time(nullptr);
        const std::string message = Written(Rfc5424, Entry(1, 5, "k", "t", "h", receivedMs));
        const time_t after = time(nullptr);
        // Skips the six bytes of "<13>1 " and takes 19, which is the date and time up to the
        // second, without fraction or offset.
        const std::string written = message.substr(6, 19);
        EXPECT_TRUE(written == stamp(before) || written == stamp(after))
            << receivedMs << ": " << message;
    }
}

TEST(ForwardOctetCounting, LengthBlankMessage) {
    std::string out;
    // This message has 17 bytes: five for "<13>1" and two for each of the six " -". Nothing
    // separates one message from the next, so a reader depends on the count, and an empty message
    // still yields "0 " with its blank.
    AppendOctetCounted("<13>1 - - - - - -", out);
    AppendOctetCounted("", out);
    AppendOctetCounted(std::string(1234, 'x'), out);
    EXPECT_EQ(out, "17 <13>1 - - - - - -0 1234 " + std::string(1234, 'x'));
}

}  // namespace
