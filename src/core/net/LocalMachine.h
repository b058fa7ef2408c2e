#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/HostName.h"
#include "core/net/InterfaceAddresses.h"

// The machine whose network configuration the local information page shows: the files under
// `root` and what the kernel tells without a file (the interfaces' addresses, the host
// name). The monitor shows its own machine; tests give the page one of their own.
struct LocalMachine {
    std::filesystem::path root = "/";
    std::function<std::vector<InterfaceAddress>()> interfaceAddresses = ReadInterfaceAddresses;
    std::function<std::optional<std::string>()> hostName = ReadHostName;
};
