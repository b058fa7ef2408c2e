#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/DhcpLease.h"

enum class LeaseFormat {
    Systemd,   // KEY=value, see SystemdLease.h
    Dhclient,  // lease { ... } blocks, see DhclientLease.h
};

// A lease file that may hold an adapter's lease, read whole.
struct LeaseFile {
    std::filesystem::path path;
    LeaseFormat format = LeaseFormat::Systemd;
    std::string text;
    std::chrono::sys_seconds modified{};
};

// The lease files under `root` that the DHCP clients in use on Linux keep for one
// interface: systemd-networkd's run/systemd/netif/leases/<ifindex>, NetworkManager's
// var/lib/NetworkManager/{internal,dhclient}-<uuid>-<interface>.lease, and the dhclient
// databases in var/lib/dhcp and var/lib/dhclient (which may hold other interfaces' leases
// too). Files that cannot be read are left out.
std::vector<LeaseFile> ReadLeaseFiles(const std::string& interfaceName, int ifindex,
                                      const std::filesystem::path& root = "/");

// The adapter's current lease among the files. Lease files outlive the leases in them (a
// client stopped, the adapter since given a static address), so only a lease for the
// address the adapter has now counts; of several, the one obtained last.
std::optional<DhcpLease> ChooseLease(const std::vector<LeaseFile>& files,
                                     std::string_view interfaceName,
                                     std::string_view adapterAddress);
