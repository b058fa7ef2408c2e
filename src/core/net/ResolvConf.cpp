#include "core/net/ResolvConf.h"

#include <algorithm>

#include "core/net/Ipv4Address.h"
#include "core/net/TextFields.h"

namespace {

bool IsLocalStub(const std::string& server) {
    const auto address = ParseIpv4(server);
    return address && IsLoopback(*address);
}

}  // namespace

std::vector<std::string> ParseNameservers(std::string_view resolvConf) {
    std::vector<std::string> servers;
    for (const std::string_view line : SplitLines(resolvConf)) {
        const auto fields = SplitFields(line);
        if (fields.size() >= 2 && fields[0] == "nameserver" && ParseIpv4(Trim(fields[1]))) {
            servers.emplace_back(Trim(fields[1]));
        }
    }
    return servers;
}

bool NamesOnlyLocalStubs(std::string_view resolvConf) {
    const auto servers = ParseNameservers(resolvConf);
    // all_of is true for an empty list, so without the first test a text that names no server
    // would count as one that names only stubs.
    return !servers.empty() && std::all_of(servers.begin(), servers.end(), IsLocalStub);
}

std::vector<std::string> DnsServers(std::string_view resolvConf, std::string_view upstreamConf) {
    auto servers = ParseNameservers(resolvConf);
    if (!NamesOnlyLocalStubs(resolvConf)) return servers;
    auto upstream = ParseNameservers(upstreamConf);
    return upstream.empty() ? servers : upstream;
}
