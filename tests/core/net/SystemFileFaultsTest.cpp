#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "NetFixtures.h"
#include "NotARegularFile.h"
#include "TempFolder.h"
#include "core/net/Adapters.h"
#include "core/net/LeaseFiles.h"
#include "core/net/LocalInfo.h"
#include "core/net/ProcNetTable.h"

namespace fs = std::filesystem;

namespace {

// Everything the local information and port pages read from the system under `root`, as one
// text, so that two roots can be compared as a whole.
std::string WhatThePagesRead(const fs::path& root) {
    std::ostringstream read;
    for (const Adapter& adapter : ReadAdapters({}, root)) {
        read << "adapter " << adapter.description << ' ' << adapter.mac << ' ' << adapter.ifindex
             << " gateway " << DescribeAdapter(adapter, root).gateway << '\n';
        for (const LeaseFile& lease : ReadLeaseFiles(adapter.description, adapter.ifindex, root)) {
            read << "lease " << lease.path.filename().string() << '\n';
        }
    }
    for (const std::string& server : ReadDnsServers(root)) read << "dns " << server << '\n';
    for (const TcpRow& row : ReadTcpTable(root)) {
        read << "tcp " << row.localAddress << ':' << row.localPort << ' ' << row.foreign << '\n';
    }
    for (const UdpRow& row : ReadUdpTable(root)) {
        read << "udp " << row.localAddress << ':' << row.localPort << '\n';
    }
    return read.str();
}

// A copy of the fixture system in a temporary folder, whose files the tests may spoil.
class SystemFileFaults : public testing::Test {
  protected:
    SystemFileFaults() {
        fs::copy(FixtureRoot(), intact, fs::copy_options::recursive);
        fs::copy(FixtureRoot(), spoiled, fs::copy_options::recursive);
    }

    TempFolder base{"quolmar-root"};
    fs::path intact = base.Path("intact");
    fs::path spoiled = base.Path("spoiled");
};

// Each system file the pages read, in the fixture's root.
const char* const kSystemFiles[] = {
    "etc/resolv.conf",
    "run/systemd/resolve/resolv.conf",
    "proc/net/tcp",
    "proc/net/udp",
    "proc/net/route",
    "var/lib/dhcp/dhclient.leases",
    "var/lib/NetworkManager/internal-5f4a9e7c-2b1d-4c8e-9f3a-7d6e5c4b3a21-wlan0.lease",
    "run/systemd/netif/leases/2",
    "sys/class/net/eth0/address",
};

enum class Fault { NotARegularFile, HugeFile };

// What stands in a system file's place: a FIFO without a writer (where the system has them),
// which would block a read for good, or the file itself grown to 100 MB (sparse), which read
// whole would fill memory and still show its real lines.
void Plant(Fault fault, const fs::path& path) {
    if (fault == Fault::NotARegularFile) {
        ASSERT_TRUE(PlantNotARegularFile(path));
    } else {
        fs::resize_file(path, 100u << 20);
    }
}

// Each reads as though the file were not there at all: never blocked, nothing of it shown.
TEST_F(SystemFileFaults, AFifoOrAHugeFileReadsAsAMissingFile) {
    const std::string whole = WhatThePagesRead(intact);
    for (const char* file : kSystemFiles) {
        fs::remove(intact / file);
        const std::string withoutFile = WhatThePagesRead(intact);
        EXPECT_NE(withoutFile, whole) << file << " is read by no page";
        for (Fault fault : {Fault::NotARegularFile, Fault::HugeFile}) {
            SCOPED_TRACE(std::string(file) +
                         (fault == Fault::NotARegularFile ? " not a regular file" : " grown huge"));
            Plant(fault, spoiled / file);
            EXPECT_EQ(WhatThePagesRead(spoiled), withoutFile);
            fs::remove_all(spoiled / file);
            fs::copy_file(FixtureRoot() / file, spoiled / file);
        }
        fs::copy_file(FixtureRoot() / file, intact / file);
    }
}

// A busy machine's socket table runs to several MB, far more than any lease file or
// resolv.conf: it is read whole.
TEST_F(SystemFileFaults, ABusyMachinesSocketTableIsReadWhole) {
    constexpr int kSockets = 20000;  // about 3 MB
    std::ofstream tcp(spoiled / "proc/net/tcp", std::ios::trunc);
    tcp << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
           "timeout inode\n";
    for (int i = 0; i < kSockets; ++i) {
        char line[160];
        snprintf(line, sizeof line,
                 "%4d: 0100007F:%04X 0100007F:0016 01 00000000:00000000 00:00000000 00000000  "
                 "1000        0 %d 1 0000000000000000 20 4 30 10 -1                     \n",
                 i, 1024 + i, 100000 + i);
        tcp << line;
    }
    tcp.close();
    ASSERT_GT(fs::file_size(spoiled / "proc/net/tcp"), 2u << 20);
    EXPECT_EQ(ReadTcpTable(spoiled).size(), size_t(kSockets));
}

}  // namespace
