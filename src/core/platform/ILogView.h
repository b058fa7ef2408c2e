#pragma once

#include "core/types/SyslogEntry.h"

// The rows of one log page as the store sees them: newest row at index 0.
class ILogView {
  public:
    virtual ~ILogView() = default;
    // A row shows the entry's time, host and text, and its severity and time of arrival.
    virtual void InsertTop(const SyslogEntry& entry) = 0;
    virtual int Count() const = 0;
    virtual void DeleteRow(int index) = 0;
    virtual void DeleteAll() = 0;
    virtual void Enable(bool enabled) = 0;
};
