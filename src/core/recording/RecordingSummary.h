#pragma once

#include <string>

#include "core/store/RouterRecord.h"

class CRouterStore;
class LanguageTable;

// The line that tells the user which routers record, into which files, and how long a
// time-limited recording has left at `now`; empty while none records. UTF-8.
std::string RecordingSummary(const CRouterStore& store, const LanguageTable& language,
                             RecordClock::time_point now);

// A time left as M:SS, or H:MM:SS from an hour on, counting a started second as whole so
// that a running recording never shows 0:00.
std::string TimeLeftText(RecordClock::duration left);
