#pragma once

#include <optional>
#include <string_view>

#include "core/net/DhcpLease.h"

// Reads a dhclient lease database (dhclient.leases, dhclient.<interface>.leases, and the
// dhclient-<uuid>-<interface>.lease files NetworkManager keeps when it runs dhclient). The
// file grows a "lease { ... }" block per lease obtained, so the interface's last block is its
// current lease. That block needs the address, the server identifier, the lease time and the
// expiry, written in UTC ("expire 4 2023/11/16 12:00:00;") or in seconds since 1970
// ("expire epoch 1700136000;"); the lease was obtained one lease time before it expires. A
// lease that never expires, or a block missing any of these, gives nothing.
std::optional<DhcpLease> ParseDhclientLease(std::string_view text, std::string_view interfaceName);
