/*
 * Walks the system's interface list and copies each IPv4 entry out as name, address and mask.
 */
#include "core/net/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The preset zeros remain when the address is null or not IPv4, as for an entry without a netmask.
std::string Dotted(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    if (address && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    }
    return text;
}

}  // namespace

std::vector<InterfaceAddress> ReadInterfaceAddresses() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return addresses;
    }
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr is null for an interface that has no address, so it is tested before its family
        // is read.
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            addresses.push_back(
                {entry->ifa_name, Dotted(entry->ifa_addr), Dotted(entry->ifa_netmask)});
        }
    }
    // The rows hold their own strings, so the list can be freed here.
    freeifaddrs(list);
    return addresses;
}
