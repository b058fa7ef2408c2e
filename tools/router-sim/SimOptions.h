#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SilentSpell.h"

// What the simulated routers do, from the command line.
struct SimOptions {
    std::string target = "127.0.0.1";        // where the syslog goes
    int port = 514;                          // and to which UDP port
    int routers = 1;                         // 1 to 255
    std::string firstAddress = "127.0.0.2";  // router k sends from this address + k
    double rate = 100;                       // log lines per second, all routers together
    double duration = 10;                    // seconds; 0 with a count: until the count
    uint64_t count = 0;                      // lines to send; 0: until the duration ends
    bool burst = false;                      // as fast as possible
    uint32_t seed = 1;                       // same seed, same lines
    double statusInterval = 5;               // seconds between status reports; 0: none
    int lineSize = 0;                        // bytes per log line; 0: a realistic mix
    bool answer = false;                     // answer discovery and check requests
    bool send = true;                        // send syslog at all
    bool quiet = false;
    bool trends = false;      // status numbers that move through a day; else random ones
    double dayLength = 300;   // seconds of run that make one day of the curves
    double restartEvery = 0;  // seconds between a router's restarts; 0: never
    std::vector<SilentSpell> silences;
    int64_t clockOffset = 0;  // seconds the routers' clocks are ahead (behind if negative)
    int64_t clockSpread = 0;  // their clocks spread evenly this far either side of it

    // Seconds router `routerIndex` writes its header time ahead of the real time.
    int64_t ClockOffsetOf(int routerIndex) const;
    // True while router `routerIndex` sends nothing, `seconds` into the run.
    bool SilentAt(int routerIndex, double seconds) const;

    // Nothing, with `error` set, for a bad option; nothing and no error for --help.
    static std::optional<SimOptions> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
