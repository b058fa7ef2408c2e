#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// What /proc tells of this process, for the benchmarks that run the window.

// A figure of /proc/self/status in MiB, such as VmRSS or VmHWM (the peak resident memory).
inline double StatusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
    }
    return 0;
}

// Datagrams the kernel dropped because the UDP socket bound to `port` was full (the last
// field of its line in /proc/net/udp).
inline uint64_t KernelDrops(uint16_t port) {
    std::ifstream table("/proc/net/udp");
    char localPort[8];
    std::snprintf(localPort, sizeof localPort, ":%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, field;
        fields >> slot >> local;
        if (!local.ends_with(localPort)) continue;
        while (fields >> field) {
        }
        return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}
