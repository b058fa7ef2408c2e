/*
 * Runs the Windows readers for host name, interface addresses, adapters and the TCP and UDP tables
 * against the live system. The helpers judge the shape of a text or turn a row into a sortable
 * key, so no test depends on a particular machine. For the socket tables, LoopbackSocket opens a
 * real socket first, and the test then looks for its port in the table read afterwards. The socket
 * must outlive that read, or its row would be gone.
 */
#include <gtest/gtest.h>

// The socket headers go first: the IP Helper's need their types.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/net/AdapterDetails.h"
#include "core/net/HostName.h"
#include "core/net/InterfaceAddresses.h"
#include "core/net/Ipv4Address.h"
#include "core/net/SocketRows.h"
#include "core/net/TcpState.h"

// What the system shows differs between machines (and Wine shows its host's adapters in its own
// way), so these check only what must hold on any: the shapes of the texts, the order of the
// tables, and sockets the test opens itself.

namespace {

bool IsDotted(const std::string& text) {
    return ParseIpv4(text).has_value();
}

// A mask is ones, then zeros.
bool IsMask(const std::string& text) {
    const auto bytes = ParseIpv4(text);
    if (!bytes) return false;
    // The first byte goes to the top. Widening each byte before the shift keeps the arithmetic
    // unsigned, as a byte of 128 or more shifted by 24 would not fit a signed int.
    const uint32_t mask = uint32_t{(*bytes)[0]} << 24 | uint32_t{(*bytes)[1]} << 16 |
                          uint32_t{(*bytes)[2]} << 8 | (*bytes)[3];
    return (~mask & (~mask + 1)) == 0;
}

// Six pairs of digits and five dashes make 17 characters. Lower-case hex fails; where the dashes
// stand is not checked.
bool IsMacText(const std::string& text) {
    return text.size() == 17 && std::all_of(text.begin(), text.end(), [](char c) {
               return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

// The key for the tables' order: address bytes first, then the port as a number, so port 80 comes
// before 41672. An address that cannot be parsed counts as an empty Ipv4Bytes, while a port that
// is not a number makes std::stoi throw.
std::tuple<Ipv4Bytes, int> LocalOf(const std::string& address, const std::string& port) {
    return {ParseIpv4(address).value_or(Ipv4Bytes{}), std::stoi(port)};
}

// Winsock for the test's own sockets, and one socket bound to loopback's port 0.
class LoopbackSocket {
  public:
    // Nothing is thrown on failure; the flags record how far the setup got, and Listen and Port
    // then report false or nothing, which the tests assert on.
    explicit LoopbackSocket(int type) {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        socket_ = socket(AF_INET, type, 0);
        // Zeroing the structure leaves the port at 0, which asks the system for any free port, so
        // tests running side by side do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ = socket_ != INVALID_SOCKET &&
                 bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoopbackSocket() {
        // The socket has to be closed while Winsock is still up, and WSACleanup may only balance a
        // WSAStartup that succeeded.
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        if (started_) WSACleanup();
    }
    // A copy would close the same socket and call WSACleanup a second time.
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // Only meaningful for a stream socket; listen fails on a datagram socket.
    bool Listen() { return bound_ && listen(socket_, 1) == 0; }

    // The port the system chose, as the tables show it; nothing when the socket is not bound.
    std::optional<std::string> Port() const {
        sockaddr_in address{};
        int length = sizeof address;
        if (!bound_ || getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return std::nullopt;
        }
        // The system stores the port in network byte order, so it is swapped before it becomes
        // text.
        return std::to_string(ntohs(address.sin_port));
    }

  private:
    bool started_ = false;
    bool bound_ = false;
    SOCKET socket_ = INVALID_SOCKET;
};

TEST(LocalNetwork, HostNameIsNotEmpty) {
    const auto name = ReadHostName();
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->empty());
    // A NUL inside the string would mean that the terminator or unused buffer space was taken as
    // part of the name.
    EXPECT_EQ(name->find('\0'), std::string::npos);
}

TEST(LocalNetwork, InterfaceAddressesAreDottedWithMasksTheLoopbackAmongThem) {
    const auto addresses = ReadInterfaceAddresses();
    for (const InterfaceAddress& address : addresses) {
        EXPECT_FALSE(address.name.empty());
        EXPECT_TRUE(IsDotted(address.address)) << address.address;
        EXPECT_TRUE(IsMask(address.mask)) << address.address << " " << address.mask;
    }
    // This also keeps the loop above from passing on an empty list, as the loopback must be
    // present with its /8 mask.
    const bool loopback =
        std::any_of(addresses.begin(), addresses.end(), [](const InterfaceAddress& address) {
            return address.address == "127.0.0.1" && address.mask == "255.0.0.0";
        });
    EXPECT_TRUE(loopback) << addresses.size() << " addresses";
}

TEST(LocalNetwork, AdaptersHaveTheTextsThePageShows) {
    // A machine without adapters passes. Gateway and lease are optional, so their texts are
    // checked only where they exist.
    const auto adapters = ReadAdapterDetails();
    for (const AdapterDetails& details : adapters) {
        const Adapter& adapter = details.adapter;
        EXPECT_TRUE(IsMacText(adapter.mac)) << adapter.description << " " << adapter.mac;
        EXPECT_TRUE(IsDotted(adapter.ip)) << adapter.description << " " << adapter.ip;
        EXPECT_TRUE(IsMask(adapter.mask)) << adapter.description << " " << adapter.mask;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "127.".
        EXPECT_NE(adapter.ip.rfind("127.", 0), 0u) << "the loopback is no adapter";
        if (details.gateway) {
            EXPECT_TRUE(IsDotted(*details.gateway)) << *details.gateway;
        }
        if (details.lease) {
            EXPECT_TRUE(IsDotted(details.lease->server)) << details.lease->server;
        }
        for (const std::string& server : details.dnsServers) {
            EXPECT_TRUE(IsDotted(server)) << server;
        }
    }
    for (const std::string& server : DnsServersOf(adapters)) {
        EXPECT_TRUE(IsDotted(server)) << server;
    }
}

TEST(LocalNetwork, TcpTableIsSortedWithKnownStatesAndShowsOurListener) {
    LoopbackSocket listener(SOCK_STREAM);
    ASSERT_TRUE(listener.Listen());
    const auto port = listener.Port();
    ASSERT_TRUE(port);

    const auto rows = ReadWindowsTcpTable();
    for (const TcpRow& row : rows) {
        EXPECT_TRUE(row.state >= 1 && row.state <= 12) << row.state;
        EXPECT_EQ(row.stateKey, TcpStateKey(row.state));
        EXPECT_TRUE(IsDotted(row.localAddress)) << row.localAddress;
        // Both directions are checked: a listener shows no foreign end, and a row in any other
        // state must show one.
        EXPECT_EQ(row.foreign.empty(), row.state == kTcpStateListen) << row.foreign;
    }
    // Only the local end is compared, so rows that share it may stand in any order here.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const TcpRow& a, const TcpRow& b) {
        return LocalOf(a.localAddress, a.localPort) < LocalOf(b.localAddress, b.localPort);
    }));
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TcpRow& row) {
        return row.localAddress == "127.0.0.1" && row.localPort == *port &&
               row.state == kTcpStateListen && row.foreign.empty();
    });
    EXPECT_TRUE(listed) << "127.0.0.1:" << *port << " listening among " << rows.size();
}

TEST(LocalNetwork, UdpTableIsSortedAndShowsOurSocket) {
    // Binding is enough for a UDP socket to appear in the table; there is no listening step.
    LoopbackSocket bound(SOCK_DGRAM);
    const auto port = bound.Port();
    ASSERT_TRUE(port);

    const auto rows = ReadWindowsUdpTable();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const UdpRow& a, const UdpRow& b) {
        return LocalOf(a.localAddress, a.localPort) < LocalOf(b.localAddress, b.localPort);
    }));
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const UdpRow& row) {
        return row.localAddress == "127.0.0.1" && row.localPort == *port;
    });
    EXPECT_TRUE(listed) << "127.0.0.1:" << *port << " among " << rows.size();
}

}  // namespace
