/*
 * Checks how socket entries with numeric addresses and ports become sorted table rows with texts.
 * MakeTcpRows and MakeUdpRows take the entries in any order, and the tests flatten the rows to
 * strings so that order and content are compared together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/SocketRows.h"
#include "core/net/TcpState.h"

namespace {

SocketEndpoint At(Ipv4Bytes address, uint16_t port) {
    return SocketEndpoint{address, port};
}

// The brackets keep an empty foreign end visible in the expected strings.
std::string Text(const TcpRow& row) {
    return row.localAddress + ":" + row.localPort + " [" + row.foreign + "] " +
           std::to_string(row.state) + " " + std::string(row.stateKey);
}

TEST(SocketRows, TcpRowsSortedByNumberWithTheirShownTexts) {
    // In the system's order; sorted by the numbers, not the texts (10.x before 127.x, port 80
    // before 41672, then by the foreign end).
    const std::vector<TableSocket> sockets = {
        {At({192, 168, 1, 20}, 41672), At({192, 168, 1, 1}, 80), 11},
        {At({127, 0, 0, 1}, 3306), At({0, 0, 0, 0}, 0), kTcpStateListen},
        {At({192, 168, 1, 20}, 80), At({192, 168, 1, 10}, 54322), 5},
        {At({10, 0, 0, 5}, 8080), At({10, 0, 0, 1}, 50000), 5},
        {At({192, 168, 1, 20}, 80), At({192, 168, 1, 9}, 60000), 0},
        {At({0, 0, 0, 0}, 22), At({0, 0, 0, 0}, 0), kTcpStateListen},
    };
    std::vector<std::string> texts;
    for (const TcpRow& row : MakeTcpRows(sockets)) texts.push_back(Text(row));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "0.0.0.0:22 [] 2 NS_LISTEN",
                         "10.0.0.5:8080 [10.0.0.1 : 50000] 5 NS_ESTABLISHED",
                         "127.0.0.1:3306 [] 2 NS_LISTEN",
                         "192.168.1.20:80 [192.168.1.9 : 60000] 0 NS_UNKNOWN",
                         "192.168.1.20:80 [192.168.1.10 : 54322] 5 NS_ESTABLISHED",
                         "192.168.1.20:41672 [192.168.1.1 : 80] 11 NS_TIME_WAIT",
                     }));
}

TEST(SocketRows, UdpRowsSortedByLocalAddressThenPort) {
    // UDP rows use only the local end, so the foreign end is left empty and the state is 0.
    const std::vector<TableSocket> sockets = {
        {At({192, 168, 1, 20}, 68), {}, 0},
        {At({0, 0, 0, 0}, 514), {}, 0},
        {At({127, 0, 0, 53}, 53), {}, 0},
        {At({0, 0, 0, 0}, 68), {}, 0},
    };
    std::vector<std::string> texts;
    for (const UdpRow& row : MakeUdpRows(sockets))
        texts.push_back(row.localAddress + ":" + row.localPort);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.0.0.0:68", "0.0.0.0:514", "127.0.0.53:53",
                                               "192.168.1.20:68"}));
    // No sockets give an empty table.
    EXPECT_TRUE(MakeUdpRows({}).empty());
}

}  // namespace
