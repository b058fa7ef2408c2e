#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/Adapters.h"
#include "core/net/DhcpLease.h"

// The text shown in the DHCP fields when no lease is known for the adapter.
constexpr const char* kNoLeaseText = "---";

// What the local information page shows for the chosen adapter, each text as shown.
struct AdapterView {
    std::string mac;
    std::string ip;
    std::string mask;
    std::string gateway;        // its first default gateway; "0.0.0.0" when it has none
    std::string dhcpServer;     // "---" when no lease is known
    std::string leaseObtained;  // asctime form in UTC, line break included; or "---"
    std::string leaseExpires;   // likewise
};

// The view of an adapter with its gateway and lease, as far as they are known.
AdapterView MakeAdapterView(const Adapter& adapter, const std::optional<std::string>& gateway,
                            const std::optional<DhcpLease>& lease);

// The view of an adapter with the gateway and lease read from the system under `root`. A lease
// the adapter's DHCP client published (it keeps it in memory, not in a file) stands for the
// lease files.
AdapterView DescribeAdapter(const Adapter& adapter, const std::filesystem::path& root = "/",
                            const std::optional<DhcpLease>& publishedLease = std::nullopt);

// The DNS servers of the system under `root`, from etc/resolv.conf or, behind a local stub
// resolver, from the stub itself (`askStub`, asked only then; empty when it does not say) or
// else from run/systemd/resolve/resolv.conf. Empty when none can be read.
std::vector<std::string> ReadDnsServers(
    const std::filesystem::path& root = "/",
    const std::function<std::vector<std::string>()>& askStub = nullptr);
