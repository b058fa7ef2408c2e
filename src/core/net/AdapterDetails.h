#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/net/Adapters.h"
#include "core/net/DhcpLease.h"

// What the local information page shows of an adapter on a system that tells it all in one
// place (Windows' IP Helper): MakeAdapterView(adapter, gateway, lease) makes its view.
struct AdapterDetails {
    Adapter adapter;                      // description, MAC, first IPv4 address and mask, index
    std::optional<std::string> gateway;   // its first IPv4 default gateway
    std::optional<DhcpLease> lease;       // when DHCP gave its address
    std::vector<std::string> dnsServers;  // its IPv4 DNS servers, dotted, in the system's order
};

// The lease of an adapter whose address DHCP gave (`dhcpEnabled`), from the server that gave
// it and the obtained and expiry times as time_t. Nothing for an adapter DHCP did not
// configure, one whose server is not known, or a time the page cannot show.
std::optional<DhcpLease> LeaseFromAdapterInfo(bool dhcpEnabled, const std::string& address,
                                              const std::optional<std::string>& server,
                                              int64_t obtained, int64_t expires);

// The DNS servers of all the adapters, each once, in the order of the first adapter that
// names it: the page's one list.
std::vector<std::string> DnsServersOf(const std::vector<AdapterDetails>& adapters);

#ifdef _WIN32
// This machine's adapters in the system's order, the loopback left out; empty when the system
// does not give them.
std::vector<AdapterDetails> ReadAdapterDetails();
#endif
