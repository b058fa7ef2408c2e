#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/net/DhcpLease.h"

// The options of an adapter's DHCP4Config object, by name, as NetworkManager publishes them:
// every value a string.
using Dhcp4Options = std::map<std::string, std::string>;

// The lease NetworkManager's own DHCP client holds in memory, from its published options:
// dhcp_server_identifier (dotted), dhcp_lease_time (seconds) and expiry (seconds since the
// epoch); the lease was obtained a lease time before it expires. ip_address gives the address
// when present. A missing or unreadable server, lease time or expiry, or a time the asctime
// form cannot show, gives nothing.
std::optional<DhcpLease> LeaseFromDhcp4Options(const Dhcp4Options& options);
