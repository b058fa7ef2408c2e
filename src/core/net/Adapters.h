#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/InterfaceAddresses.h"

// A network adapter as the local information page lists it.
struct Adapter {
    std::string description;  // the interface name, which is what Linux users know it by
    std::string mac;          // "%02X-%02X-%02X-%02X-%02X-%02X"; zeros when it has none
    std::string ip;           // its first IPv4 address; "0.0.0.0" when it has none
    std::string mask;         // that address's mask; "0.0.0.0" when it has none
    int ifindex = 0;
};

// The adapters of the system under `root`, from its /sys/class/net, in the system's order
// (by interface index), with the first of each one's `addresses` (from
// ReadInterfaceAddresses). The loopback interface is not an adapter and is left out. Empty
// when the directory cannot be read.
std::vector<Adapter> ReadAdapters(const std::vector<InterfaceAddress>& addresses,
                                  const std::filesystem::path& root = "/");

// The first adapter, in the system's order, whose description contains `selected`. The
// adapter box holds descriptions, so this finds the one chosen there; when one description
// begins another's, the shorter one may find the other, whichever the system lists first.
// Nothing when no description contains it (an adapter removed since the box was filled).
std::optional<Adapter> FindAdapter(const std::vector<Adapter>& adapters, std::string_view selected);
