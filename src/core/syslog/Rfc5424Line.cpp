/*
 * Takes a line in the newer syslog layout apart and builds the text and time stamp the monitor
 * files from it. FieldReader consumes the line from the left, so ReadRfc5424Line has to ask for
 * the fields in the order they are sent, and one that fails its check makes the whole line yield
 * none. The fields read are views, so the caller's line must outlive them; Rfc5424Text and
 * BsdStampAt return strings of their own.
 */
#include "core/syslog/Rfc5424Line.h"

#include <array>
#include <cstdio>

#include "core/clock/LocalTime.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads the line a field at a time, each ended by one blank.
class FieldReader {
  public:
    explicit FieldReader(std::string_view rest) : rest(rest) {}

    // The next word; none when the line ends before a blank would end it.
    std::optional<std::string_view> Word() {
        const size_t blank = rest.find(' ');
        // A blank at 0 would mean an empty word, so two blanks in a row end the reading.
        if (blank == 0 || blank == std::string_view::npos) return std::nullopt;
        const std::string_view word = rest.substr(0, blank);
        rest.remove_prefix(blank + 1);
        return word;
    }
    // The structured data: "-" or one or more "[...]" elements; the blank after them is
    // taken too, or the end of the line.
    std::optional<std::string_view> StructuredData() {
        if (!rest.empty() && rest[0] == '-') return Take(1);
        size_t at = 0;
        while (at < rest.size() && rest[at] == '[') {
            // Elements follow each other without a blank, as in "[a][b]"; the first byte that is
            // not '[' ends the run, and Take then checks that it is a blank.
            const std::optional<size_t> end = ElementEnd(at);
            if (!end) return std::nullopt;
            at = *end;
        }
        if (at == 0) return std::nullopt;
        return Take(at);
    }
    std::string_view Rest() const { return rest; }

  private:
    // Past the "]" that closes the element opened at `at`, over quoted values with \" \\ \].
    std::optional<size_t> ElementEnd(size_t at) const {
        bool quoted = false;
        for (size_t i = at + 1; i < rest.size(); ++i) {
            const char c = rest[i];
            if (quoted && c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ']' && !quoted) {
                return i + 1;
            }
        }
        return std::nullopt;
    }
    std::optional<std::string_view> Take(size_t length) {
        const std::string_view taken = rest.substr(0, length);
        rest.remove_prefix(length);
        if (!rest.empty()) {
            if (rest[0] != ' ') return std::nullopt;
            rest.remove_prefix(1);
        }
        return taken;
    }

    std::string_view rest;
};

std::string_view Nil(std::string_view field) {
    return field == "-" ? std::string_view() : field;
}

std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
    // Too short a text gives none, so callers may ask for fixed positions before they know the
    // length.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day at the very end: January and February
    // belong to the year before.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April
    // (155 / 5), 61 for May (308 / 5).
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 itself the era is 4 and the day of it 135080, so 584388 + 135080 - 719468
    // gives 0.
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<int64_t> Rfc5424StampMs(std::string_view stamp) {
    const auto year = Digits(stamp, 0, 4), month = Digits(stamp, 5, 2), day = Digits(stamp, 8, 2);
    const auto hour = Digits(stamp, 11, 2), minute = Digits(stamp, 14, 2),
               second = Digits(stamp, 17, 2);
    // The digit tests must stay in front: a second read at 17 and 18 proves that there are at
    // least 19 bytes, which keeps the indexing behind them in range.
    if (!year || !month || !day || !hour || !minute || !second || stamp[4] != '-' ||
        stamp[7] != '-' || (stamp[10] != 'T' && stamp[10] != 't') || stamp[13] != ':' ||
        stamp[16] != ':' || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 ||
        *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    size_t at = 19;
    int64_t fractionMs = 0;
    if (at < stamp.size() && stamp[at] == '.') {
        size_t digits = 0;
        int64_t scale = 100;
        for (++at; at < stamp.size() && stamp[at] >= '0' && stamp[at] <= '9'; ++at, ++digits) {
            fractionMs += (stamp[at] - '0') * scale;
            // The scale goes 100, 10, 1 and then 0, so digits past the milliseconds are counted
            // but add nothing: ".123456" gives 123.
            scale /= 10;
        }
        if (digits == 0 || digits > 6) return std::nullopt;
    }
    int64_t offsetMinutes = 0;
    const std::string_view zone = stamp.substr(std::min(at, stamp.size()));
    if (zone == "Z" || zone == "z") {
        offsetMinutes = 0;
    } else {
        const auto zoneHour = Digits(zone, 1, 2), zoneMinute = Digits(zone, 4, 2);
        // The size is tested first because the zone may be empty, and its bytes are indexed right
        // after.
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !zoneHour ||
            !zoneMinute || *zoneHour > 23 || *zoneMinute > 59) {
            return std::nullopt;
        }
        offsetMinutes = (*zoneHour * 60 + *zoneMinute) * (zone[0] == '-' ? -1 : 1);
    }
    // The offset is taken off to reach UTC: 19:10 at +02:00 is 17:10. A leap second, 60, counts as
    // 59 and so stays within its minute.
    const int64_t seconds = DaysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 +
                            *minute * 60 + std::min(*second, 59) - offsetMinutes * 60;
    return seconds * 1000 + fractionMs;
}

std::optional<Rfc5424Line> ReadRfc5424Line(std::string_view line) {
    Rfc5424Line read;
    const size_t close = line.find('>');
    // One to three digits between the brackets put the '>' at 2 to 4. The highest value, 191, is
    // facility 23 times 8 plus severity 7.
    if (line.empty() || line[0] != '<' || close == std::string_view::npos || close < 2 ||
        close > 4) {
        return std::nullopt;
    }
    const std::optional<int> pri = Digits(line, 1, close - 1);
    if (!pri || *pri > 191) return std::nullopt;
    read.pri = *pri;
    FieldReader fields(line.substr(close + 1));
    const auto version = fields.Word();
    if (!version || *version != "1") return std::nullopt;
    const auto stamp = fields.Word();
    const auto hostname = fields.Word();
    const auto appName = fields.Word();
    const auto procId = fields.Word();
    const auto msgId = fields.Word();
    if (!stamp || !hostname || !appName || !procId || !msgId) return std::nullopt;
    if (*stamp != "-") {
        read.stampMs = Rfc5424StampMs(*stamp);
        // A stamp that was sent but cannot be read rejects the line, while "-" passes and leaves
        // stampMs unset.
        if (!read.stampMs) return std::nullopt;
    }
    const auto structuredData = fields.StructuredData();
    if (!structuredData) return std::nullopt;
    // Only now are the "-" fields emptied, as up to here they had to count as words that are
    // present.
    read.stamp = Nil(*stamp);
    read.hostname = Nil(*hostname);
    read.appName = Nil(*appName);
    read.procId = Nil(*procId);
    read.msgId = Nil(*msgId);
    read.structuredData = Nil(*structuredData);
    read.message = fields.Rest();
    if (read.message.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        read.message.remove_prefix(kByteOrderMark.size());
    }
    return read;
}

std::string Rfc5424Text(const Rfc5424Line& line) {
    // A relay that read the line in the older layout keeps the blank after the tag as the
    // message's first byte; the older lines' text starts after such blanks too.
    const size_t start = line.message.find_first_not_of(' ');
    const std::string_view message =
        start == std::string_view::npos ? std::string_view() : line.message.substr(start);
    std::string text(line.appName);
    // "sshd" with process "42" becomes "sshd[42]: "; when neither was sent, no colon is put in
    // front either.
    if (!line.procId.empty()) text += "[" + std::string(line.procId) + "]";
    if (!text.empty()) text += ": ";
    if (!line.structuredData.empty()) {
        text += line.structuredData;
        if (!message.empty()) text += ' ';
    }
    text += message;
    return text;
}

std::string BsdStampAt(int64_t ms) {
    // Rounds down before the epoch too: -1 ms gives -1000 / 1000, second -1, where plain division
    // would give second 0.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const std::optional<LocalTime> local = LocalTimeAt(seconds);
    if (!local) return "";
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s %2d %02d:%02d:%02d",
                  kMonths[static_cast<size_t>(local->fields.tm_mon) % 12], local->fields.tm_mday,
                  local->fields.tm_hour, local->fields.tm_min, local->fields.tm_sec);
    return text.data();
}
