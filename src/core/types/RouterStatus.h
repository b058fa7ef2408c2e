#pragma once

#include <cstdint>
#include <string>

struct LanStatus {
    std::string txPackets;
    std::string rxPackets;
    bool operator==(const LanStatus&) const = default;
};

struct WanStatus {
    std::string ipAddress;
    std::string gatewayIp;
    std::string mode;
    std::string txPackets;
    std::string rxPackets;
    std::string txRate;
    std::string rxRate;
    bool operator==(const WanStatus&) const = default;
};

struct AdslStatus {
    int32_t present = 0;
    std::string mode;
    std::string state;
    std::string upSpeed;
    std::string downSpeed;
    std::string snrMargin;
    std::string loopAtten;
    bool operator==(const AdslStatus&) const = default;
};

// A router's last reported status, values exactly as received.
struct RouterStatus {
    std::string modelName;
    LanStatus lan;
    WanStatus wan;
    AdslStatus adsl;
    bool operator==(const RouterStatus&) const = default;

    // What the status panel shows before the displayed router has reported: "..." in
    // every text but the WAN mode.
    static RouterStatus Placeholder();
};
