#pragma once

#include <string>
#include <vector>

// One IPv4 address of a network interface, dotted.
struct InterfaceAddress {
    std::string name;     // interface name, e.g. "eth0"
    std::string address;  // "192.168.1.20"
    std::string mask;     // "255.255.255.0"
};

// The IPv4 addresses of this machine's interfaces in the order the system lists them, an
// interface's primary address before its secondary ones. Empty when they cannot be read.
std::vector<InterfaceAddress> ReadInterfaceAddresses();
