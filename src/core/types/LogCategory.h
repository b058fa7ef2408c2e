#pragma once

#include <array>

// The five log pages, in tab order. A category's value is its syslog facility minus 16.
enum class LogCategory : int { Firewall = 0, Vpn = 1, UserAccess = 2, Call = 3, Wan = 4 };

constexpr int kLogCategoryCount = 5;
constexpr int kFirstLogFacility = 16;
constexpr int kLastLogFacility = 20;
constexpr int kStatusFacility = 21;

// The order in which files are written and views rebuilt.
constexpr std::array<LogCategory, kLogCategoryCount> kFileOrder = {
    LogCategory::Call, LogCategory::Firewall, LogCategory::UserAccess, LogCategory::Vpn,
    LogCategory::Wan};

constexpr bool IsLogFacility(int facility) {
    return facility >= kFirstLogFacility && facility <= kLastLogFacility;
}

constexpr LogCategory CategoryOfFacility(int facility) {
    return static_cast<LogCategory>(facility - kFirstLogFacility);
}
