#include "core/forward/ForwardMessageWriter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/clock/LocalTime.h"

namespace {

constexpr int32_t kUserNotice = 13;
constexpr int32_t kLargestPriority = 191;
constexpr size_t kLongestHostName = 255;
constexpr size_t kLongestAppName = 48;
// 9999-12-30 UTC: any local time before it still has a four-digit year.
constexpr int64_t kLatestWritableMs = 253402128000000;

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsHeaderByte(char c) {
    return c >= 33 && c <= 126;
}

void AppendNumber(int64_t number, std::string& out) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

int32_t PriorityOf(const SyslogEntry& entry) {
    const int64_t priority = int64_t{entry.facility} * 8 + entry.severity;
    const bool writable = entry.facility >= 0 && entry.severity >= 0 && entry.severity <= 7 &&
                          priority <= kLargestPriority;
    return writable ? static_cast<int32_t>(priority) : kUserNotice;
}

// An unknown time, or one no header can hold, is written as the time of sending.
int64_t WritableTimeMs(int64_t receivedMs) {
    if (receivedMs > 0 && receivedMs < kLatestWritableMs) return receivedMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Only the bytes a header field may hold, at most `longest` of them; NILVALUE when none is
// left.
void AppendHeaderBytes(std::string_view text, size_t longest, std::string& out) {
    size_t written = 0;
    for (const char c : text) {
        if (written == longest) break;
        if (IsHeaderByte(c)) {
            out += c;
            ++written;
        }
    }
    if (written == 0) out += '-';
}

// APP-NAME is a word of its own: a host word it cannot hold whole is left out, not cut.
void AppendAppName(std::string_view host, std::string& out) {
    const bool fits = !host.empty() && host.size() <= kLongestAppName &&
                      std::all_of(host.begin(), host.end(), IsHeaderByte);
    if (fits) {
        out += host;
    } else {
        out += '-';
    }
}

void AppendMessage(std::string_view text, std::string& out) {
    if (text.empty()) return;
    out += ' ';
    out += text;
}

std::string OffsetText(long secondsEastOfUtc) {
    const char sign = secondsEastOfUtc < 0 ? '-' : '+';
    const long minutes = (secondsEastOfUtc < 0 ? -secondsEastOfUtc : secondsEastOfUtc) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", sign, minutes / 60, minutes % 60);
    return text;
}

}  // namespace

void ForwardMessageWriter::Append(const SyslogEntry& entry, std::string& out) {
    const int64_t ms = WritableTimeMs(entry.receivedMs);
    const int64_t second = ms / 1000;
    if (second != cachedSecond) CacheLocalTime(second);

    out += '<';
    AppendNumber(PriorityOf(entry), out);
    out += '>';
    if (format == ForwardFormat::Rfc5424) {
        out += "1 ";
        out += cachedTime;
        const int millis = static_cast<int>(ms % 1000);
        const char fraction[] = {'.', static_cast<char>('0' + millis / 100),
                                 static_cast<char>('0' + millis / 10 % 10),
                                 static_cast<char>('0' + millis % 10)};
        out.append(fraction, sizeof fraction);
        out += cachedOffset;
        out += ' ';
        AppendHeaderBytes(entry.address, kLongestHostName, out);
        out += ' ';
        AppendAppName(entry.host, out);
        // PROCID, MSGID and STRUCTURED-DATA: nothing to say.
        out += " - - -";
    } else {
        out += cachedTime;
        out += ' ';
        AppendHeaderBytes(entry.address, kLongestHostName, out);
    }
    AppendMessage(entry.text, out);
}

void ForwardMessageWriter::CacheLocalTime(int64_t second) {
    // The zeroed fields of an instant the C library cannot place still make a header.
    const LocalTime localTime = LocalTimeAt(static_cast<std::time_t>(second)).value_or(LocalTime{});
    const std::tm& local = localTime.fields;
    char text[64];
    if (format == ForwardFormat::Rfc5424) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        // The month by our own table: the C library's would follow the user's language.
        std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d", kMonths[local.tm_mon % 12],
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    cachedSecond = second;
    cachedTime = text;
    cachedOffset = OffsetText(localTime.utcOffsetSeconds);
}

void AppendOctetCounted(std::string_view message, std::string& out) {
    AppendNumber(static_cast<int64_t>(message.size()), out);
    out += ' ';
    out += message;
}
