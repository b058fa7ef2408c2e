#pragma once

#include <string_view>

#include "core/types/SyslogEntry.h"

// Splits one syslog line ('<PRI>time host text') into `entry`'s facility, severity, time,
// host and text; the other fields are left alone. Fails on an empty line and on a line
// without a '<' that comes before a '>'. A line in the newer layout ('<PRI>1 TIMESTAMP
// HOSTNAME APP-NAME PROCID MSGID SD MSG') gets its stamp as the older lines' time, in local
// time, its host name, and "APP-NAME[PROCID]: " with the structured data and the message as
// its text.
bool ParseSyslogLine(std::string_view line, SyslogEntry& entry);
