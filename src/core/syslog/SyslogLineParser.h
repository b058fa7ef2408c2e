#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types/SyslogEntry.h"

// Where the fields of one syslog line lie, before they are cleaned for filing: the views
// point into the line, or into the `made` text a line of the newer layout needs.
struct SyslogLineFields {
    int32_t facility = 0;  // PRI >> 3
    int32_t severity = 0;  // PRI & 7
    std::string_view time;
    std::string_view host;  // as sent: its ':' go when it is copied (CopyHost)
    std::string_view text;  // as sent: only its printable ASCII is copied (CopyText)
    // A line of the newer layout: its stamp in full, as sent (year, fraction, zone); empty
    // for the others.
    std::string_view stamp;
};

// Finds the fields of one syslog line ('<PRI>time host text'). Fails on an empty line and on
// a line without a '<' that comes before a '>'. A line in the newer layout ('<PRI>1
// TIMESTAMP HOSTNAME APP-NAME PROCID MSGID SD MSG') gets its stamp as the older lines' time,
// in local time, its host name, and "APP-NAME[PROCID]: " with the structured data and the
// message as its text; what of that is not in the line is written into `made`.
bool FindSyslogFields(std::string_view line, SyslogLineFields& fields, std::string& made);

// Writes a field as it is filed at `out`, which has room for the field as sent, and returns
// the end of what it wrote: the host without its ':', the text in printable ASCII only.
char* CopyHost(std::string_view host, char* out);
char* CopyText(std::string_view text, char* out);

// Sets `entry`'s facility, severity, time, host and text from the fields, cleaned as above;
// the other fields are left alone.
void FillEntryFields(const SyslogLineFields& fields, SyslogEntry& entry);

// Splits one syslog line into `entry` as FillEntryFields does. Fails where FindSyslogFields
// fails.
bool ParseSyslogLine(std::string_view line, SyslogEntry& entry);
