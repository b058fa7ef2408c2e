#include "core/net/SocketRows.h"

// The socket headers go first: the IP Helper's need their types.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include "core/net/GrowingBuffer.h"
#include "core/net/IpHelperValues.h"

namespace {

// The port sits in network order in the low 16 bits of its DWORD, so port 80 reads as 0x5000 on a
// little-endian machine.
SocketEndpoint EndpointOf(DWORD address, DWORD port) {
    return SocketEndpoint{Ipv4FromNetworkOrder(address), PortFromNetworkOrder(port)};
}

}  // namespace

std::vector<TcpRow> ReadWindowsTcpTable() {
    const auto buffer =
        FillGrowingBuffer(sizeof(MIB_TCPTABLE_OWNER_PID), [](void* table, ULONG* bytes) {
            // FALSE asks for an unsorted table, as MakeTcpRows sorts the sockets anyway.
            return GetExtendedTcpTable(table, bytes, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
        });
    if (!buffer || buffer->empty()) {
        return {};
    }
    // The table is a view into the buffer, which must therefore outlive the loop.
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer->data());
    std::vector<TableSocket> sockets;
    sockets.reserve(table->dwNumEntries);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        sockets.push_back({EndpointOf(row.dwLocalAddr, row.dwLocalPort),
                           EndpointOf(row.dwRemoteAddr, row.dwRemotePort),
                           TcpStateFromWindows(row.dwState)});
    }
    return MakeTcpRows(std::move(sockets));
}

std::vector<UdpRow> ReadWindowsUdpTable() {
    const auto buffer =
        FillGrowingBuffer(sizeof(MIB_UDPTABLE_OWNER_PID), [](void* table, ULONG* bytes) {
            return GetExtendedUdpTable(table, bytes, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0);
        });
    if (!buffer || buffer->empty()) {
        return {};
    }
    const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(buffer->data());
    std::vector<TableSocket> sockets;
    sockets.reserve(table->dwNumEntries);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_UDPROW_OWNER_PID& row = table->table[i];
        // A UDP endpoint has no remote end or state here; MakeUdpRows reads only the local end.
        sockets.push_back({EndpointOf(row.dwLocalAddr, row.dwLocalPort), {}, 0});
    }
    return MakeUdpRows(std::move(sockets));
}
