#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of the DNS list the local stub resolver publishes over D-Bus: the link it
// belongs to (0 for the global settings), the address family and the address's bytes in
// network order.
struct ResolvedDnsServer {
    int32_t ifindex = 0;
    int32_t family = 0;
    std::vector<uint8_t> address;
};

// The IPv4 servers of the list, dotted, in list order and each once (the same server often
// serves several links). IPv6 servers and entries whose bytes do not fit their family are
// left out: the DNS list shows dotted addresses only.
std::vector<std::string> ResolvedIpv4Servers(const std::vector<ResolvedDnsServer>& servers);
