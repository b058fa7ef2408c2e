#pragma once

#include "core/types/SyslogEntryView.h"

// Where the store hands each accepted line as it files it, for keeping beyond the lists: told
// on the drain's thread, between two entries, so it must take the line and return at once.
class IFiledLineSink {
  public:
    // The category a line filed in none of the log lists (a status report, another facility).
    static constexpr int kNoCategory = -1;

    virtual ~IFiledLineSink() = default;
    // `category` is the LogCategory the line was filed in, or kNoCategory.
    virtual void Filed(const SyslogEntryView& entry, int category) = 0;
};
