#include "core/net/ProcNetTable.h"

#include <cstdint>
#include <optional>

#include "core/net/Ipv4Address.h"
#include "core/net/SocketRows.h"
#include "core/net/TcpState.h"
#include "core/net/TextFields.h"
#include "core/net/TextFile.h"

namespace {

// Fields of a table line: "sl local_address rem_address st ...".
constexpr size_t kLocalField = 1;
constexpr size_t kRemoteField = 2;
constexpr size_t kStateField = 3;

// "0100007F:0050": the address as the kernel prints it, then the port as a hex number.
std::optional<SocketEndpoint> ParseEndpoint(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto address = ParseKernelHexIpv4(text.substr(0, colon));
    const auto port = ParseWholeNumber<uint16_t>(text.substr(colon + 1), 16);
    if (!address || !port) {
        return std::nullopt;
    }
    return SocketEndpoint{*address, *port};
}

std::optional<TableSocket> ParseSocketLine(std::string_view line) {
    // At least four fields are required, so indexes 0 to 3 exist before they are used; later
    // fields are ignored.
    const auto fields = SplitFields(line);
    // The heading line has no "N:" slot number in front.
    if (fields.size() <= kStateField || !fields[0].ends_with(':')) {
        return std::nullopt;
    }
    const auto local = ParseEndpoint(fields[kLocalField]);
    const auto remote = ParseEndpoint(fields[kRemoteField]);
    // The state is hex too: "0A" is 10. It is the kernel's number, which TcpStateFromLinux
    // converts below.
    const auto state = ParseWholeNumber<uint8_t>(fields[kStateField], 16);
    if (!local || !remote || !state) {
        return std::nullopt;
    }
    return TableSocket{*local, *remote, TcpStateFromLinux(*state)};
}

std::vector<TableSocket> ParseSockets(std::string_view text) {
    std::vector<TableSocket> sockets;
    for (const std::string_view line : SplitLines(text)) {
        // A line that does not parse is dropped and the loop goes on, so one bad line does not
        // cost the others.
        if (const auto socket = ParseSocketLine(line)) {
            sockets.push_back(*socket);
        }
    }
    return sockets;
}

}  // namespace

std::vector<TcpRow> ParseProcNetTcp(std::string_view text) {
    return MakeTcpRows(ParseSockets(text));
}

std::vector<UdpRow> ParseProcNetUdp(std::string_view text) {
    return MakeUdpRows(ParseSockets(text));
}

std::vector<TcpRow> ReadTcpTable(const std::filesystem::path& root) {
    // A table that cannot be read counts as empty text, so the caller cannot tell it from one
    // without sockets.
    return ParseProcNetTcp(ReadTextFile(root / "proc/net/tcp", kSystemTableMaxBytes).value_or(""));
}

std::vector<UdpRow> ReadUdpTable(const std::filesystem::path& root) {
    return ParseProcNetUdp(ReadTextFile(root / "proc/net/udp", kSystemTableMaxBytes).value_or(""));
}
