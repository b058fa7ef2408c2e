#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "core/net/DhcpLease.h"

// Reads the KEY=value lease file that systemd-networkd keeps in
// /run/systemd/netif/leases/<ifindex> and that NetworkManager's systemd-based internal client
// kept in /var/lib/NetworkManager/internal-<uuid>-<interface>.lease.
//
// The file holds no time of day: it is rewritten each time the lease is obtained or renewed,
// so its modification time `savedAt` is when the lease was obtained, and LIFETIME (seconds,
// or a span such as "1d 2h" in newer versions) counts from there. A file without address,
// server or a finite lifetime gives nothing; so does the ADDRESS-only file of
// NetworkManager's newer internal client, which keeps the rest of the lease in memory.
std::optional<DhcpLease> ParseSystemdLease(std::string_view text, std::chrono::sys_seconds savedAt);
