#pragma once

#include <cstdint>
#include <ctime>
#include <random>
#include <string>

#include "StatusNumbers.h"

// Makes the lines a router sends: log lines of every category and of other facilities and
// severities, general status reports and ADSL status reports, as the routers format them.
class SyslogLineMaker {
  public:
    // `routerIndex` chooses the router's fixed traits (WAN mode, model, ADSL line).
    SyslogLineMaker(int routerIndex, uint32_t seed, int lineSize);

    // A log line numbered `sequence`; `time` is the BSD time stamp ("Mmm dd hh:mm:ss").
    std::string LogLine(uint64_t sequence, const std::string& time);
    // Counters that grow by a random step each report, and random rates and line figures.
    StatusNumbers RandomStatus();
    std::string GeneralStatus(const std::string& time, const StatusNumbers& numbers) const;
    // Empty for a router without an ADSL line.
    std::string AdslStatus(const std::string& time, const StatusNumbers& numbers) const;

    // The local time `offsetSeconds` from `now` as the BSD time stamp, the day padded with a
    // space.
    static std::string TimeStamp(std::time_t now, int64_t offsetSeconds);

  private:
    std::string Head(int priority, const std::string& time) const;
    bool HasAdsl() const;

    int routerIndex;
    int lineSize;
    std::mt19937 random;
    std::string filler;
    std::string wanMode;
    int style;
    uint64_t txPackets = 0;
    uint64_t rxPackets = 0;
};
