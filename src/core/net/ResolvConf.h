#pragma once

#include <string>
#include <string_view>
#include <vector>

// The IPv4 name servers of a resolv.conf text, in file order. IPv6 servers are left out: the
// DNS list shows dotted addresses only.
std::vector<std::string> ParseNameservers(std::string_view resolvConf);

// The DNS servers to show. When /etc/resolv.conf names only a local stub resolver
// (127.0.0.53 of systemd-resolved, a dnsmasq on 127.0.0.1, ...), the servers that really
// answer are those of the stub's upstream file, /run/systemd/resolve/resolv.conf; if that
// names none, the stub is shown rather than nothing.
std::vector<std::string> DnsServers(std::string_view resolvConf, std::string_view upstreamConf);

// True when the text names name servers and all of them are local stub resolvers.
bool NamesOnlyLocalStubs(std::string_view resolvConf);
