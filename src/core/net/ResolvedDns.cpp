#include "core/net/ResolvedDns.h"

#include <algorithm>

#include "core/net/Ipv4Address.h"

namespace {

// AF_INET as the resolver sends it; the same number on every system it runs on.
constexpr int32_t kFamilyIpv4 = 2;

}  // namespace

std::vector<std::string> ResolvedIpv4Servers(const std::vector<ResolvedDnsServer>& servers) {
    std::vector<std::string> dotted;
    for (const ResolvedDnsServer& server : servers) {
        if (server.family != kFamilyIpv4 || server.address.size() != 4) continue;
        const Ipv4Bytes bytes{server.address[0], server.address[1], server.address[2],
                              server.address[3]};
        std::string text = FormatIpv4(bytes);
        if (std::find(dotted.begin(), dotted.end(), text) == dotted.end()) {
            dotted.push_back(std::move(text));
        }
    }
    return dotted;
}
