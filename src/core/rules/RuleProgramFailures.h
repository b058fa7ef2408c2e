#pragma once

#include <cstdint>
#include <string>

// What went wrong with the programs rules ran, for the listening line.
struct RuleProgramFailures {
    enum class Failure { None, DidNotStart, ExitStatus, Crashed, TooLong };

    uint64_t failed = 0;   // did not start, ended with an error status or ran too long
    uint64_t skipped = 0;  // not run: too many were running and waiting already
    std::string lastProgram;
    Failure last = Failure::None;
    std::string lastDetail;  // the system's words, or the exit status
};
