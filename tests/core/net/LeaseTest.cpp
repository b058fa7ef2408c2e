/*
 * Checks how lease files on a Linux machine become the lease shown for an adapter.
 * ParseSystemdLease and ParseDhclientLease each turn a file's text into one lease or nothing;
 * ReadLeaseFiles finds the files that may concern an interface, and ChooseLease picks one lease
 * from them by the adapter's current address. A systemd lease counts forward from the file's saved
 * time, which the caller passes in, while a dhclient lease counts back from the expiry written in
 * it. Texts come from the fixture tree or from strings built here, and times are compared as UTC
 * text or as seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "NetFixtures.h"
#include "core/net/AsctimeText.h"
#include "core/net/DhclientLease.h"
#include "core/net/LeaseFiles.h"
#include "core/net/LocalInfo.h"
#include "core/net/SystemdLease.h"

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr sys_seconds kSavedAt{seconds{1700000000}};  // Tue Nov 14 22:13:20 2023 UTC

std::string Shown(sys_seconds time) {
    return FormatAsctime(time);
}

TEST(NetAsctime, FormatsLikeTheCLibraryInUtc) {
    struct Case {
        long long seconds;
        const char* text;
    };
    // The cases sit at awkward points: a one-digit day is padded with a space, -1 is the last
    // second of 1969 rather than an error, and 1709251199 is the last second of a leap day. The
    // line feed at the end is part of the text, as with asctime.
    for (const Case& c :
         {Case{741476948, "Wed Jun 30 21:49:08 1993\n"}, Case{0, "Thu Jan  1 00:00:00 1970\n"},
          Case{-1, "Wed Dec 31 23:59:59 1969\n"}, Case{1709251199, "Thu Feb 29 23:59:59 2024\n"}}) {
        EXPECT_EQ(FormatAsctime(sys_seconds{seconds{c.seconds}}), c.text) << c.seconds;
    }
}

TEST(SystemdLease, NetworkdLeaseCountsItsLifetimeFromTheFileTime) {
    // Obtained is kSavedAt itself, and one day of 86400 seconds puts the expiry at 1700086400, the
    // same clock time on the next day.
    const auto lease = ParseSystemdLease(FixtureText("root/run/systemd/netif/leases/2"), kSavedAt);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->address, "10.0.0.23");
    EXPECT_EQ(lease->server, "10.0.0.1");
    EXPECT_EQ(Shown(lease->obtained), "Tue Nov 14 22:13:20 2023\n");
    EXPECT_EQ(Shown(lease->expires), "Wed Nov 15 22:13:20 2023\n");  // LIFETIME=1d
}

TEST(SystemdLease, OlderFilesGiveTheLifetimeInSeconds) {
    const auto lease = ParseSystemdLease(FixtureText("leases/internal-legacy.lease"), kSavedAt);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->server, "192.168.1.1");
    EXPECT_EQ(lease->expires - lease->obtained, seconds{86400});
}

// One LIFETIME text and the seconds it must give; no value means that the whole file must count as
// no lease.
struct SpanCase {
    const char* lifetime;
    std::optional<long long> seconds;
};

class SystemdLeaseLifetimes : public testing::TestWithParam<SpanCase> {};

TEST_P(SystemdLeaseLifetimes, ReadsTheSpansTheFilesAreWrittenWith) {
    // Address and server are valid in each case, so whether a lease comes back depends on the
    // LIFETIME text alone.
    const std::string text = std::string("ADDRESS=10.0.0.23\nSERVER_ADDRESS=10.0.0.1\nLIFETIME=") +
                             GetParam().lifetime + "\n";
    const auto lease = ParseSystemdLease(text, kSavedAt);
    // This must stop the test on a mismatch: past it, a lease implies an expected number, so
    // dereferencing the optional below is defined.
    ASSERT_EQ(lease.has_value(), GetParam().seconds.has_value());
    if (lease) {
        EXPECT_EQ((lease->expires - lease->obtained).count(), *GetParam().seconds);
    }
}

// Spans add up: "23h 59min 59s" is 82800 + 3540 + 59 = 86399, and "1w 2d" is 604800 + 172800 =
// 777600. A bare number is seconds. An endless span, an unknown unit, a unit without a number and
// a number beyond 64 bits all give no lease rather than a guessed end.
INSTANTIATE_TEST_SUITE_P(
    Spans, SystemdLeaseLifetimes,
    testing::Values(SpanCase{"3600", 3600}, SpanCase{"1d", 86400}, SpanCase{"23h 59min 59s", 86399},
                    SpanCase{"1w 2d", 777600}, SpanCase{"infinity", std::nullopt},
                    SpanCase{"", std::nullopt}, SpanCase{"12x", std::nullopt},
                    SpanCase{"h", std::nullopt}, SpanCase{"99999999999999999999", std::nullopt}));

TEST(SystemdLease, AddressOnlyFileIsNoLease) {
    const std::string file =
        "root/var/lib/NetworkManager/"
        "internal-5f4a9e7c-2b1d-4c8e-9f3a-7d6e5c4b3a21-wlan0.lease";
    EXPECT_FALSE(ParseSystemdLease(FixtureText(file), kSavedAt));
    // An empty server rules the lease out even though the address and the lifetime can be read.
    EXPECT_FALSE(ParseSystemdLease("ADDRESS=10.0.0.23\nSERVER_ADDRESS=\nLIFETIME=1d\n", kSavedAt));
}

TEST(DhclientLease, LastBlockOfTheInterfaceIsItsLease) {
    // One file serves several interfaces, so the parser has to select by name: eth0 and wlan0 each
    // get a lease of their own, and eth1 gets nothing.
    const std::string text = FixtureText("root/var/lib/dhcp/dhclient.leases");
    const auto eth0 = ParseDhclientLease(text, "eth0");
    ASSERT_TRUE(eth0);
    EXPECT_EQ(eth0->address, "192.168.1.20");
    EXPECT_EQ(eth0->server, "192.168.1.254");
    EXPECT_EQ(Shown(eth0->obtained), "Thu Nov 16 00:00:00 2023\n");  // expiry less lease time
    EXPECT_EQ(Shown(eth0->expires), "Thu Nov 16 12:00:00 2023\n");

    const auto wlan0 = ParseDhclientLease(text, "wlan0");
    ASSERT_TRUE(wlan0);
    EXPECT_EQ(wlan0->address, "10.0.0.99");
    EXPECT_FALSE(ParseDhclientLease(text, "eth1"));
}

TEST(DhclientLease, ExpiryMayBeGivenInSecondsSince1970) {
    // Here the expiry is a plain count of seconds, and the date behind the # is only a comment.
    // Obtained is 1700136000 - 3600 = 1700132400, one hour before noon.
    const auto lease = ParseDhclientLease(
        "lease {\n interface \"eth0\";\n fixed-address 192.168.1.20;\n"
        " option dhcp-lease-time 3600;\n option dhcp-server-identifier 192.168.1.1;\n"
        " expire epoch 1700136000; # Thu Nov 16 12:00:00 2023\n}\n",
        "eth0");
    ASSERT_TRUE(lease);
    EXPECT_EQ(Shown(lease->obtained), "Thu Nov 16 11:00:00 2023\n");
}

TEST(DhclientLease, IncompleteLastBlockHidesTheEarlierLease) {
    // The earlier lease is no longer current, so it must not be shown in place of the last.
    const std::string complete =
        "lease { interface \"eth0\"; fixed-address 192.168.1.20; option dhcp-lease-time 60;"
        " option dhcp-server-identifier 192.168.1.1; expire 4 2023/11/16 12:00:00; }\n";
    // Each block follows the complete one and fails for a different reason: it never expires, it
    // names no server, or its expiry is 30 February, a day that does not exist.
    for (const char* last :
         {"lease { interface \"eth0\"; fixed-address 192.168.1.21; option dhcp-lease-time 60;"
          " option dhcp-server-identifier 192.168.1.1; expire never; }",
          "lease { interface \"eth0\"; fixed-address 192.168.1.21; option dhcp-lease-time 60;"
          " expire 4 2023/11/16 12:00:00; }",
          "lease { interface \"eth0\"; fixed-address 192.168.1.21; option dhcp-lease-time 60;"
          " option dhcp-server-identifier 192.168.1.1; expire 4 2023/02/30 12:00:00; }"}) {
        EXPECT_FALSE(ParseDhclientLease(complete + last, "eth0")) << last;
    }
    // Alone, the same first block is a lease, so the failures above come from the block after it.
    EXPECT_TRUE(ParseDhclientLease(complete, "eth0"));
}

TEST(DhclientLease, TimesBeyondTheCalendarAreNoLease) {
    struct Case {
        const char* leaseTime;
        const char* expiry;
    };
    // The first two expiries are the ends of the 64-bit range, where adding or subtracting a lease
    // time could overflow. Epoch -62135596800 is the first second of year 1, so the expiry itself
    // can be shown, but taking 4294967295 seconds from it cannot.
    for (const Case& c :
         {Case{"3600", "epoch 9223372036854775807"}, Case{"3600", "epoch -9223372036854775808"},
          Case{"3600", "epoch 9223372036854775808"},  // beyond 64 bits
          Case{"-1", "epoch 1700136000"},
          Case{"4294967296", "epoch 1700136000"},    // beyond the option's 32 bits
          Case{"4294967295", "epoch -62135596800"},  // obtained before year 1
          Case{"60", "4 99999/11/16 12:00:00"}}) {
        const std::string text =
            std::string(
                "lease { interface \"eth0\"; fixed-address 192.168.1.20;"
                " option dhcp-server-identifier 192.168.1.1; option dhcp-lease-time ") +
            c.leaseTime + "; expire " + c.expiry + "; }\n";
        const auto lease = ParseDhclientLease(text, "eth0");
        EXPECT_FALSE(lease) << c.leaseTime << " " << c.expiry;
        // The refused lease must also reach the page as the fixed "no lease" text, not as a date
        // out of range.
        EXPECT_EQ(MakeAdapterView(Adapter{}, std::nullopt, lease).leaseExpires, kNoLeaseText);
    }
}

TEST(SystemdLease, FileTimeBeyondTheCalendarIsNoLease) {
    const std::string text = FixtureText("root/run/systemd/netif/leases/2");
    // The file's lifetime is one day, so both saved times put the expiry past the end of year
    // 9999; with the first, the addition would also overflow 64 bits.
    for (const long long saved : {9223372036854775807LL, 253402300799LL /* 9999-12-31 */}) {
        EXPECT_FALSE(ParseSystemdLease(text, sys_seconds{seconds{saved}})) << saved;
    }
    // Saved exactly one day earlier, the lease expires at the last second of 9999, which is still
    // allowed.
    EXPECT_TRUE(ParseSystemdLease(text, sys_seconds{seconds{253402300799LL - 86400}}));
}

// Reduces files to bare names, as their full paths depend on where the fixtures lie.
std::vector<std::string> Names(const std::vector<LeaseFile>& files) {
    std::vector<std::string> names;
    for (const LeaseFile& file : files) {
        names.push_back(file.path.filename().string());
    }
    // A directory is listed in no fixed order, so sorting makes the result comparable with a
    // written list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LeaseFiles, FindsTheFilesOfOneInterface) {
    EXPECT_EQ(Names(ReadLeaseFiles("eth0", 3, FixtureRoot())),
              (std::vector<std::string>{"dhclient-9b8c7d6e-5f4a-4b3c-8d2e-1f0a9b8c7d6e-eth0.lease",
                                        "dhclient.leases"}));
    // Systemd's networkd names its files by interface index, so index 2 brings in the file "2";
    // the others are found by the interface's name. The shared dhclient.leases is returned for
    // each interface asked about here, since only its content tells whose leases it holds.
    EXPECT_EQ(
        Names(ReadLeaseFiles("wlan0", 2, FixtureRoot())),
        (std::vector<std::string>{"2", "dhclient.leases",
                                  "internal-5f4a9e7c-2b1d-4c8e-9f3a-7d6e5c4b3a21-wlan0.lease"}));
    // "lan" is only the tail of the bridge "br-lan" in the file name.
    EXPECT_EQ(Names(ReadLeaseFiles("lan", 0, FixtureRoot())),
              std::vector<std::string>{"dhclient.leases"});
    EXPECT_EQ(
        Names(ReadLeaseFiles("br-lan", 0, FixtureRoot())),
        (std::vector<std::string>{"dhclient.leases",
                                  "internal-0c1d2e3f-4a5b-4c6d-8e7f-8091a2b3c4d5-br-lan.lease"}));
}

TEST(LeaseFiles, FormatFollowsTheFileName) {
    for (const LeaseFile& file : ReadLeaseFiles("eth0", 3, FixtureRoot())) {
        EXPECT_EQ(file.format, LeaseFormat::Dhclient) << file.path;
    }
    for (const LeaseFile& file : ReadLeaseFiles("wlan0", 2, FixtureRoot())) {
        const bool dhclient = file.path.filename() == "dhclient.leases";
        EXPECT_EQ(file.format, dhclient ? LeaseFormat::Dhclient : LeaseFormat::Systemd)
            << file.path;
    }
}

// A networkd file built in memory with a lifetime of one hour. Its saved time becomes the obtained
// time, so savedAt alone decides which of two such leases is later.
LeaseFile Networkd(const std::string& address, long long savedAt) {
    return {"run/systemd/netif/leases/2", LeaseFormat::Systemd,
            "ADDRESS=" + address + "\nSERVER_ADDRESS=10.0.0.1\nLIFETIME=1h\n",
            sys_seconds{seconds{savedAt}}};
}

TEST(LeaseFiles, ChoosesTheLatestLeaseOfTheCurrentAddress) {
    const std::vector<LeaseFile> files = {
        Networkd("10.0.0.23", 1700000000),
        Networkd("10.0.0.23", 1700003600),
        Networkd("10.0.0.99", 1700009999),  // stale: the adapter no longer has this address
        Networkd("10.0.0.23", 1699990000),
    };
    // The expected lease is second of four, so taking simply the first or the last file would
    // fail. The one saved at 1700009999 is later still but loses because its address differs.
    const auto lease = ChooseLease(files, "wlan0", "10.0.0.23");
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->obtained, sys_seconds{seconds{1700003600}});

    EXPECT_FALSE(ChooseLease(files, "wlan0", "10.0.0.5"));  // a static address
    EXPECT_FALSE(ChooseLease(files, "wlan0", "0.0.0.0"));   // no address at all
}

TEST(LeaseFiles, SharedDatabaseGivesTheAskedInterfacesLease) {
    // eth0 has leases in NetworkManager's file and in the shared database; the later counts.
    const auto eth0 = ChooseLease(ReadLeaseFiles("eth0", 3, FixtureRoot()), "eth0", "192.168.1.20");
    ASSERT_TRUE(eth0);
    EXPECT_EQ(eth0->server, "192.168.1.254");
    EXPECT_EQ(Shown(eth0->obtained), "Thu Nov 16 00:00:00 2023\n");

    // Had wlan0 kept the address of its old dhclient lease, that block would be its lease.
    const auto wlan0 = ChooseLease(ReadLeaseFiles("wlan0", 2, FixtureRoot()), "wlan0", "10.0.0.99");
    ASSERT_TRUE(wlan0);
    // The date lies in the past, and that does not rule the lease out: the choice goes by address
    // and obtained time.
    EXPECT_EQ(Shown(wlan0->expires), "Wed Nov 15 09:00:00 2023\n");
}

}  // namespace
