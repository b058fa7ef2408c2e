#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "EnvironmentVariable.h"

// The local time zone for a scope, the one before put back afterwards. The zone is written
// as TZ takes it: "CET-1", "IST-5:30", with a summer time's rules after a comma. Windows'
// C runtime reads only a name, an offset and a summer time's name, with rules of its own.
class TimeZone {
  public:
    explicit TimeZone(const std::string& zone) : variable_(std::in_place, "TZ", zone) { Reread(); }
    ~TimeZone() {
        variable_.reset();
        Reread();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

    // Whether the C runtime can follow the zone's summer time rules.
    static bool CanFollowRulesOf(const std::string& zone) {
#ifdef _WIN32
        return zone.find(',') == std::string::npos;
#else
        (void)zone;
        return true;
#endif
    }

  private:
    static void Reread() {
#ifdef _WIN32
        _tzset();
#else
        tzset();
#endif
    }

    std::optional<EnvironmentVariable> variable_;
};
