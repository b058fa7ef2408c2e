/*
 * Checks the reading of the kernel's TCP and UDP tables from proc/net into the rows a page shows.
 * The parsers take text and skip lines they cannot read; the Read functions take a root directory,
 * so the fixture tree can stand in for the machine's own. Addresses and ports arrive in hex and
 * kernel state numbers are mapped to the page's own numbers and keys. Texts turns rows into
 * comparable values for whole-table checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetFixtures.h"
#include "core/net/ProcNetTable.h"
#include "core/net/TcpState.h"

namespace {

struct TcpText {
    std::string local;
    std::string port;
    std::string foreign;
    int state;
    std::string key;

    // Member-wise equality lets a whole table be compared in one expectation, order included.
    bool operator==(const TcpText&) const = default;
};

std::vector<TcpText> Texts(const std::vector<TcpRow>& rows) {
    std::vector<TcpText> texts;
    for (const TcpRow& row : rows) {
        texts.push_back(
            {row.localAddress, row.localPort, row.foreign, row.state, std::string(row.stateKey)});
    }
    return texts;
}

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as TcpText;
// a failed comparison then prints readable rows instead of raw bytes.
void PrintTo(const TcpText& t, std::ostream* os) {
    *os << t.local << ":" << t.port << " [" << t.foreign << "] " << t.state << " " << t.key;
}

TEST(ProcNetTable, TcpRowsSortedByNumberWithTheirShownTexts) {
    // The file lists them in hash order; the table is sorted by the numbers, not the texts
    // (10.x before 127.x although its kernel hex sorts after; port 80 before 41672).
    const auto rows = ReadTcpTable(FixtureRoot());
    const std::vector<TcpText> expected = {
        {"0.0.0.0", "22", "", 2, "NS_LISTEN"},
        {"10.0.0.5", "8080", "10.0.0.1 : 50000", 5, "NS_ESTABLISHED"},
        {"127.0.0.1", "3306", "", 2, "NS_LISTEN"},
        {"192.168.1.20", "22", "192.168.1.10 : 54321", 5, "NS_ESTABLISHED"},
        {"192.168.1.20", "80", "192.168.1.10 : 54322", 4, "NS_SYS_RCVD"},
        {"192.168.1.20", "41672", "192.168.1.1 : 80", 11, "NS_TIME_WAIT"},
    };
    EXPECT_EQ(Texts(rows), expected);
}

TEST(ProcNetTable, UdpRowsSortedByAddressThenPort) {
    const auto rows = ReadUdpTable(FixtureRoot());
    std::vector<std::string> texts;
    for (const UdpRow& row : rows) {
        texts.push_back(row.localAddress + ":" + row.localPort);
    }
    // Port 68 comes before 514 by number, though as text "514" would sort first.
    EXPECT_EQ(texts, (std::vector<std::string>{"0.0.0.0:68", "0.0.0.0:514", "127.0.0.53:53",
                                               "192.168.1.20:68"}));
}

TEST(ProcNetTable, SkipsLinesThatCannotBeRead) {
    const std::string text =
        "  sl  local_address rem_address   st\n"
        "   0: 0100007F:0050 00000000:0000 0A\n"
        "   1: 0100007F 00000000:0000 0A\n"         // no port
        "   2: 0100007F:0051 00000000:0000\n"       // no state
        "   3: 100007F:0052 00000000:0000 0A\n"     // seven hex digits
        "   4: 0100007F:0053 00000000:0000 0A\r\n"  // CR LF line end still reads
        "   5: 0100007F:10055 00000000:0000 0A\n"   // port beyond 16 bits
        "   6: 0100007F:0056 00000000:10000 0A\n"   // foreign port beyond 16 bits
        "   7: 0100007F:0057 00000000:0000 10A\n"   // state beyond 8 bits
        "   8: 0100007F:0054 00000000:0000 0A";     // last line without a line end
    std::vector<std::string> ports;
    for (const TcpRow& row : ParseProcNetTcp(text)) {
        ports.push_back(row.localPort);
    }
    EXPECT_EQ(ports, (std::vector<std::string>{"80", "83", "84"}));
    EXPECT_TRUE(ParseProcNetUdp("").empty());
    // A table that is not there gives no rows rather than an error.
    EXPECT_TRUE(ReadTcpTable(FixtureRoot() / "missing").empty());
}

struct StateCase {
    int linuxState;
    int state;
    const char* key;
};

class ProcNetTcpStates : public testing::TestWithParam<StateCase> {};

TEST_P(ProcNetTcpStates, KernelStatesMapToThePagesNumbersAndKeys) {
    EXPECT_EQ(TcpStateFromLinux(GetParam().linuxState), GetParam().state);
    EXPECT_EQ(TcpStateKey(GetParam().state), GetParam().key);
}

// Kernel states 3 and 12 both become 4, so the mapping cannot be reversed. 0 and 13 lie just
// outside the known range and become 0, the unknown state.
INSTANTIATE_TEST_SUITE_P(
    Kernel, ProcNetTcpStates,
    testing::Values(StateCase{1, 5, "NS_ESTABLISHED"}, StateCase{2, 3, "NS_SYS_SENT"},
                    StateCase{3, 4, "NS_SYS_RCVD"}, StateCase{4, 6, "NS_FIN_WAIT1"},
                    StateCase{5, 7, "NS_FIN_WAIT2"}, StateCase{6, 11, "NS_TIME_WAIT"},
                    StateCase{7, 1, "NS_CLOSED"}, StateCase{8, 8, "NS_CLOSE_WAIT"},
                    StateCase{9, 10, "NS_LAST_ACK"}, StateCase{10, 2, "NS_LISTEN"},
                    StateCase{11, 9, "NS_CLOSEING"}, StateCase{12, 4, "NS_SYS_RCVD"},
                    StateCase{0, 0, "NS_UNKNOWN"}, StateCase{13, 0, "NS_UNKNOWN"}));

TEST(ProcNetTable, EveryStateButListenShowsTheForeignEnd) {
    // A closed socket (kernel 07) still shows where it was connected to.
    const auto rows = ParseProcNetTcp(
        "sl\n 0: 0100007F:0050 0100007F:9C40 07 0\n 1: 0100007F:0051 0100007F:9C41 0A 0\n");
    // Has to stop the test on failure, as the rows are indexed next.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].foreign, "127.0.0.1 : 40000");
    // The listener's line does carry a foreign end, port 9C41, yet none is shown: the state
    // decides, not whether the address is zero.
    EXPECT_EQ(rows[1].foreign, "");
    // No kernel state in the cases above maps to 12, so its key is checked here directly.
    EXPECT_EQ(TcpStateKey(12), "NS_DELETE_TCB");
}

}  // namespace
