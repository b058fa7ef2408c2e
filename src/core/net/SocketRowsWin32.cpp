#include "net/SocketRows.h"

// The socket headers go first: the IP Helper's need their types.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include "net/IpHelperValues.h"

namespace {

constexpr int kTries = 4;

// The table one of the GetExtended*Table calls fills, grown while sockets come and go between
// the calls; empty when it cannot be had.
template <typename Call>
std::vector<uint64_t> ReadTable(Call call) {
    std::vector<uint64_t> buffer;
    DWORD bytes = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        buffer.assign((bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1, 0);
        bytes = static_cast<DWORD>(buffer.size() * sizeof(uint64_t));
        const DWORD result = call(buffer.data(), &bytes);
        if (result == NO_ERROR) {
            return buffer;
        }
        if (result != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
    }
    return {};
}

SocketEndpoint EndpointOf(DWORD address, DWORD port) {
    return SocketEndpoint{Ipv4FromNetworkOrder(address), PortFromNetworkOrder(port)};
}

}  // namespace

std::vector<TcpRow> ReadWindowsTcpTable() {
    const auto buffer = ReadTable([](void* table, DWORD* bytes) {
        return GetExtendedTcpTable(table, bytes, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
    });
    if (buffer.empty()) {
        return {};
    }
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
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
    const auto buffer = ReadTable([](void* table, DWORD* bytes) {
        return GetExtendedUdpTable(table, bytes, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0);
    });
    if (buffer.empty()) {
        return {};
    }
    const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(buffer.data());
    std::vector<TableSocket> sockets;
    sockets.reserve(table->dwNumEntries);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_UDPROW_OWNER_PID& row = table->table[i];
        sockets.push_back({EndpointOf(row.dwLocalAddr, row.dwLocalPort), {}, 0});
    }
    return MakeUdpRows(std::move(sockets));
}
