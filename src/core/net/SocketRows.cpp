#include "core/net/SocketRows.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/net/TcpState.h"

namespace {

std::string FormatPort(uint16_t port) {
    return std::to_string(port);
}

std::string FormatForeign(const SocketEndpoint& remote) {
    return FormatIpv4(remote.address) + " : " + FormatPort(remote.port);
}

TcpRow MakeTcpRow(const TableSocket& socket) {
    return TcpRow{FormatIpv4(socket.local.address), FormatPort(socket.local.port),
                  socket.state == kTcpStateListen ? std::string() : FormatForeign(socket.remote),
                  socket.state, TcpStateKey(socket.state)};
}

}  // namespace

std::vector<TcpRow> MakeTcpRows(std::vector<TableSocket> sockets) {
    // Sorting has to precede formatting, since as text port "10" would come before port "9". The
    // remote end decides only between sockets with the same local end.
    std::stable_sort(sockets.begin(), sockets.end(),
                     [](const TableSocket& a, const TableSocket& b) {
                         return std::tie(a.local, a.remote) < std::tie(b.local, b.remote);
                     });
    std::vector<TcpRow> rows;
    rows.reserve(sockets.size());
    for (const TableSocket& socket : sockets) {
        rows.push_back(MakeTcpRow(socket));
    }
    return rows;
}

std::vector<UdpRow> MakeUdpRows(std::vector<TableSocket> sockets) {
    std::stable_sort(sockets.begin(), sockets.end(),
                     [](const TableSocket& a, const TableSocket& b) { return a.local < b.local; });
    std::vector<UdpRow> rows;
    rows.reserve(sockets.size());
    for (const TableSocket& socket : sockets) {
        rows.push_back(UdpRow{FormatIpv4(socket.local.address), FormatPort(socket.local.port)});
    }
    return rows;
}
