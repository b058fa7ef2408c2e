#include "net/ProcNetTable.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "net/Ipv4Address.h"
#include "net/TcpState.h"
#include "net/TextFields.h"
#include "net/TextFile.h"

namespace {

struct Endpoint {
    Ipv4Bytes address{};
    uint16_t port = 0;

    auto operator<=>(const Endpoint&) const = default;
};

struct Socket {
    Endpoint local;
    Endpoint remote;
    int linuxState = 0;
};

// Fields of a table line: "sl local_address rem_address st ...".
constexpr size_t kLocalField = 1;
constexpr size_t kRemoteField = 2;
constexpr size_t kStateField = 3;

// "0100007F:0050": the address as the kernel prints it, then the port as a hex number.
std::optional<Endpoint> ParseEndpoint(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto address = ParseKernelHexIpv4(text.substr(0, colon));
    const auto port = ParseWholeNumber<uint16_t>(text.substr(colon + 1), 16);
    if (!address || !port) {
        return std::nullopt;
    }
    return Endpoint{*address, *port};
}

std::optional<Socket> ParseSocketLine(std::string_view line) {
    const auto fields = SplitFields(line);
    // The heading line has no "N:" slot number in front.
    if (fields.size() <= kStateField || !fields[0].ends_with(':')) {
        return std::nullopt;
    }
    const auto local = ParseEndpoint(fields[kLocalField]);
    const auto remote = ParseEndpoint(fields[kRemoteField]);
    const auto state = ParseWholeNumber<uint8_t>(fields[kStateField], 16);
    if (!local || !remote || !state) {
        return std::nullopt;
    }
    return Socket{*local, *remote, *state};
}

std::vector<Socket> ParseSockets(std::string_view text) {
    std::vector<Socket> sockets;
    for (const std::string_view line : SplitLines(text)) {
        if (const auto socket = ParseSocketLine(line)) {
            sockets.push_back(*socket);
        }
    }
    return sockets;
}

std::string FormatPort(uint16_t port) {
    return std::to_string(port);
}

std::string FormatForeign(const Endpoint& remote) {
    return FormatIpv4(remote.address) + " : " + FormatPort(remote.port);
}

TcpRow MakeTcpRow(const Socket& socket) {
    const int state = TcpStateFromLinux(socket.linuxState);
    return TcpRow{FormatIpv4(socket.local.address), FormatPort(socket.local.port),
                  state == kTcpStateListen ? std::string() : FormatForeign(socket.remote), state,
                  TcpStateKey(state)};
}

}  // namespace

std::vector<TcpRow> ParseProcNetTcp(std::string_view text) {
    auto sockets = ParseSockets(text);
    std::stable_sort(sockets.begin(), sockets.end(), [](const Socket& a, const Socket& b) {
        return std::tie(a.local, a.remote) < std::tie(b.local, b.remote);
    });
    std::vector<TcpRow> rows;
    rows.reserve(sockets.size());
    for (const Socket& socket : sockets) {
        rows.push_back(MakeTcpRow(socket));
    }
    return rows;
}

std::vector<UdpRow> ParseProcNetUdp(std::string_view text) {
    auto sockets = ParseSockets(text);
    std::stable_sort(sockets.begin(), sockets.end(),
                     [](const Socket& a, const Socket& b) { return a.local < b.local; });
    std::vector<UdpRow> rows;
    rows.reserve(sockets.size());
    for (const Socket& socket : sockets) {
        rows.push_back(UdpRow{FormatIpv4(socket.local.address), FormatPort(socket.local.port)});
    }
    return rows;
}

std::vector<TcpRow> ReadTcpTable(const std::filesystem::path& root) {
    return ParseProcNetTcp(ReadTextFile(root / "proc/net/tcp", kSystemTableMaxBytes).value_or(""));
}

std::vector<UdpRow> ReadUdpTable(const std::filesystem::path& root) {
    return ParseProcNetUdp(ReadTextFile(root / "proc/net/udp", kSystemTableMaxBytes).value_or(""));
}
