#pragma once

#include <cstdint>

// What became of writing a log file: one of CRouterStore's result codes and, when the system
// refused, its error number, so that the user can be told the reason.
struct FileResult {
    int code = 0;
    int error = 0;       // errno of the failed call; 0 when the system was not asked or agreed
    uint64_t lines = 0;  // the log lines a save wrote

    bool Written() const { return code == 0; }
};
