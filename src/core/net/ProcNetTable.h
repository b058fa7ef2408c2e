#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The local machine's IPv4 TCP connections and UDP endpoints, read from /proc/net/tcp and
// /proc/net/udp, in the texts the net state page shows.
//
// Both tables come sorted ascending by number (TCP by local address, local port, foreign
// address, foreign port; UDP by local address and port), whatever order the kernel's hash
// tables give. The page inserts each row at the top, so it shows them last row first.

struct TcpRow {
    std::string localAddress;  // "%d.%d.%d.%d"
    std::string localPort;     // "%d", in host order
    // Empty for a listening socket, which has no foreign end, else "%d.%d.%d.%d : %d" on one
    // line, so the page's row keeps the height of the others.
    std::string foreign;
    int state = 0;              // 1 to 12, see TcpState.h
    std::string_view stateKey;  // language key of the state column
};

struct UdpRow {
    std::string localAddress;
    std::string localPort;
};

// Reads the text of /proc/net/tcp. Lines that cannot be read are skipped.
std::vector<TcpRow> ParseProcNetTcp(std::string_view text);

// Reads the text of /proc/net/udp. Lines that cannot be read are skipped.
std::vector<UdpRow> ParseProcNetUdp(std::string_view text);

// The tables of the system under `root`; empty when the file cannot be read.
std::vector<TcpRow> ReadTcpTable(const std::filesystem::path& root = "/");
std::vector<UdpRow> ReadUdpTable(const std::filesystem::path& root = "/");
