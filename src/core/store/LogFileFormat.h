#pragma once

#include <string>

#include "core/types/SyslogEntryView.h"

// Record and unit separators that frame each field of a log file line.
constexpr char kFieldStart = 0x1E;
constexpr char kFieldEnd = 0x1F;

// Appends the entry's line to `out`: four framed fields (priority, time, host, text) and
// CR LF. Control bytes in the time and host, which come from the network unchecked, are
// written as blanks, so that one datagram can neither forge or break records nor send escape
// sequences to a terminal that shows the file.
void AppendLogLine(std::string& out, const SyslogEntryView& entry);
