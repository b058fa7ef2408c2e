#pragma once

#include <string>

// The file to open for a name chosen in the open dialog: the name as typed when something is
// there, so that "mylog" opens "mylog" and not "mylog.log"; a name without an extension that
// names nothing is taken as the log file of that name, as the dialog's filter suggests.
std::string LogFileToOpen(const std::string& chosen);
