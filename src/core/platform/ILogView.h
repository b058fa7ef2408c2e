#pragma once

#include "core/types/SyslogEntryView.h"

// The rows of one log page as the store sees them: newest row at index 0.
class ILogView {
  public:
    virtual ~ILogView() = default;
    // A row shows the entry's time, host and text, and its severity and time of arrival. The
    // view is valid only during the call: a row keeps what it shows.
    virtual void InsertTop(const SyslogEntryView& entry) = 0;
    virtual int Count() const = 0;
    virtual void DeleteRow(int index) = 0;
    virtual void DeleteAll() = 0;
    virtual void Enable(bool enabled) = 0;
};
