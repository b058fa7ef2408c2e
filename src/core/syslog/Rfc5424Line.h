#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A line in the newer syslog layout: "<PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID MSGID SD MSG".
// The fields are views into the line; a field the sender left out ("-") is empty.
struct Rfc5424Line {
    int32_t pri = 0;
    std::string_view stamp;          // as sent: "2026-12-31T17:10:00.123456+00:00"
    std::optional<int64_t> stampMs;  // that instant in ms since the epoch (UTC)
    std::string_view hostname;
    std::string_view appName;
    std::string_view procId;
    std::string_view msgId;
    std::string_view structuredData;  // every element, brackets included
    std::string_view message;         // a leading byte order mark dropped
};

// None when the line is not in that layout (the older one, or a damaged header).
std::optional<Rfc5424Line> ReadRfc5424Line(std::string_view line);

// A stamp "YYYY-MM-DDThh:mm:ss[.f{1,6}](Z|+hh:mm|-hh:mm)" as ms since the epoch (UTC).
std::optional<int64_t> Rfc5424StampMs(std::string_view stamp);

// The text the monitor files for the line: "APP-NAME[PROCID]: " (what of it was sent), then
// the structured data if any, then the message.
std::string Rfc5424Text(const Rfc5424Line& line);

// The instant as the older layout's time stamp, "Mmm dd hh:mm:ss" in local time, the day
// padded with a blank; empty when the C library cannot place it.
std::string BsdStampAt(int64_t ms);
