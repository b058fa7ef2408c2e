#pragma once

#include <chrono>
#include <string>

// A DHCP lease as the local information page needs it.
struct DhcpLease {
    std::string address;  // the leased address, dotted
    std::string server;   // the DHCP server that granted it, dotted
    std::chrono::sys_seconds obtained;
    std::chrono::sys_seconds expires;
};
