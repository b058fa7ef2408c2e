#pragma once

#include <optional>
#include <string>

// What a status rule watches in a router's status reports.
enum class StatusWatch {
    SnrMarginBelow,     // ADSL SNR margin below `limit` dB
    AttenuationAbove,   // ADSL loop attenuation above `limit` dB
    AdslNotUp,          // the ADSL line reports a state other than up
    WanAddressChanged,  // the WAN address differs from the one reported before
    WanDown,            // no WAN address
    TxRateAbove,        // the WAN transmit rate above `limit`, in the router's unit
    RxRateAbove,        // the WAN receive rate above `limit`
};

struct StatusCondition {
    StatusWatch watch = StatusWatch::WanDown;
    double limit = 0;                   // only for the watches that compare
    std::optional<std::string> router;  // none = every router

    bool operator==(const StatusCondition&) const = default;
};
