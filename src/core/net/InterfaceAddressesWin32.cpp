/*
 * Lists the IPv4 unicast addresses of the adapters, one row per address, so an adapter can give
 * several rows or none. The result is empty when the adapter list cannot be read.
 */
#include "core/net/InterfaceAddresses.h"

#include "core/net/AdapterAddressList.h"
#include "core/net/IpHelperValues.h"

std::vector<InterfaceAddress> ReadInterfaceAddresses() {
    std::vector<InterfaceAddress> addresses;
    const auto list = AdapterAddressList::Read(GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                               GAA_FLAG_SKIP_DNS_SERVER);
    if (!list) {
        return addresses;
    }
    for (auto* adapter = list->First(); adapter; adapter = adapter->Next) {
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            if (const auto address = Ipv4Of(unicast->Address)) {
                addresses.push_back({adapter->AdapterName, FormatIpv4(*address),
                                     MaskFromPrefixLength(unicast->OnLinkPrefixLength)});
            }
        }
    }
    return addresses;
}
