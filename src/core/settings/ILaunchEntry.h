#pragma once

#include <string_view>

// The system's entry that starts the monitor when the user logs on: a value in the Run key on
// Windows, an autostart file elsewhere. Each call stands alone.
class ILaunchEntry {
  public:
    virtual ~ILaunchEntry() = default;

    // True when the place that holds the entry can be read and changed.
    virtual bool Open() = 0;
    // Makes the entry start the given executable.
    virtual bool Set(std::string_view executablePath) = 0;
    // Removes the entry; an entry that is not there is no error.
    virtual bool Remove() = 0;
};
