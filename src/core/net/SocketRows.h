#pragma once

#include <cstdint>
#include <vector>

#include "core/net/Ipv4Address.h"
#include "core/net/ProcNetTable.h"

// One end of a socket, compared by number: address first, then port.
struct SocketEndpoint {
    Ipv4Bytes address{};
    uint16_t port = 0;

    auto operator<=>(const SocketEndpoint&) const = default;
};

// A socket of the system's connection tables, its state already a page number (TcpState.h).
struct TableSocket {
    SocketEndpoint local;
    SocketEndpoint remote;
    int state = 0;
};

// The net state page's rows for the system's sockets, sorted as ProcNetTable.h describes
// whatever order the system listed them in.
std::vector<TcpRow> MakeTcpRows(std::vector<TableSocket> sockets);
std::vector<UdpRow> MakeUdpRows(std::vector<TableSocket> sockets);

#ifdef _WIN32
// This machine's IPv4 TCP and UDP tables from the IP Helper; empty when the system does not
// give them.
std::vector<TcpRow> ReadWindowsTcpTable();
std::vector<UdpRow> ReadWindowsUdpTable();
#endif
