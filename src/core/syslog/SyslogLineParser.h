#pragma once

#include <string_view>

#include "core/types/SyslogEntry.h"

// Splits one syslog line ('<PRI>time host text') into `entry`'s facility, severity, time,
// host and text; the other fields are left alone. Fails on an empty line and on a line
// without a '<' that comes before a '>'.
bool ParseSyslogLine(std::string_view line, SyslogEntry& entry);
