#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/forward/ForwardConfig.h"
#include "core/types/SyslogEntry.h"

// Writes an accepted line as a standard syslog message for a central server. The message
// carries the line's PRI, the monitor's receive time (the entry's receivedMs, local time),
// the router's address as the host and the line's text; the time the router wrote is left
// out. Header fields hold only what their format allows.
//
// RFC 5424: "<PRI>1 2026-12-15T21:41:58.123+01:00 192.168.1.1 APP - - - TEXT", where APP is
// the line's host word when it is 1-48 printable ASCII characters (33-126), else "-".
// RFC 3164: "<PRI>Dec 15 21:41:58 192.168.1.1 TEXT" (day padded with a blank).
// A PRI outside 0-191 cannot be written in either and becomes 13 (user, notice).
class ForwardMessageWriter {
  public:
    explicit ForwardMessageWriter(ForwardFormat format) : format(format) {}

    // Appends the message for `entry` (facility, severity, host, text, address, receivedMs).
    void Append(const SyslogEntry& entry, std::string& out);

  private:
    void CacheLocalTime(int64_t second);

    ForwardFormat format;
    // The local time of the last second written, so that lines of one second share one
    // conversion.
    int64_t cachedSecond = INT64_MIN;
    std::string cachedTime;    // the timestamp up to the seconds, for cachedSecond
    std::string cachedOffset;  // RFC 5424's "+01:00" for cachedSecond
};

// Octet-counted framing for a stream: the message's length in decimal, a blank, the message.
void AppendOctetCounted(std::string_view message, std::string& out);
