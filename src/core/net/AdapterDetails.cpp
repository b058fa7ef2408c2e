#include "core/net/AdapterDetails.h"

#include <algorithm>

#include "core/net/IpHelperValues.h"

std::optional<DhcpLease> LeaseFromAdapterInfo(bool dhcpEnabled, const std::string& address,
                                              const std::optional<std::string>& server,
                                              int64_t obtained, int64_t expires) {
    // Both times are converted first; one failed conversion is enough to give no lease.
    const auto obtainedTime = LeaseTimeFromTimeT(obtained);
    const auto expiresTime = LeaseTimeFromTimeT(expires);
    if (!dhcpEnabled || !server || !obtainedTime || !expiresTime) {
        return std::nullopt;
    }
    return DhcpLease{address, *server, *obtainedTime, *expiresTime};
}

std::vector<std::string> DnsServersOf(const std::vector<AdapterDetails>& adapters) {
    std::vector<std::string> servers;
    for (const AdapterDetails& details : adapters) {
        for (const std::string& server : details.dnsServers) {
            // Adapters naming a, b and then b, c give a, b, c.
            if (std::find(servers.begin(), servers.end(), server) == servers.end()) {
                servers.push_back(server);
            }
        }
    }
    return servers;
}
