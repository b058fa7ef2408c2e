/*
 * Builds the text of the syslog lines one router sends. The constructor seeds a generator and
 * draws the router's lasting traits and a store of filler letters. LogLine and RandomStatus go on
 * drawing from that same generator, so the order of calls and of draws decides what a seed
 * produces. The two status methods draw nothing: they format the numbers they are handed, whether
 * those came from RandomStatus or elsewhere. TimeStamp makes the time text that the line methods
 * take.
 */
#include "SyslogLineMaker.h"

#include <array>
#include <ctime>

namespace {

// A syslog priority is the facility times 8 plus the severity: 16 * 8 + 4 puts "<132>" at the head
// of the line.
struct LineKind {
    int priority;
    const char* message;
};

// Facilities 16 to 20 with the severities the pages keep, and lines they do not keep.
constexpr std::array<LineKind, 10> kKinds = {{
    {16 * 8 + 4, "FW: drop TCP 10.0.0.5:4431 -> 192.168.1.20:22 SYN"},
    {16 * 8 + 6, "FW: allow UDP 192.168.1.20:5353 -> 224.0.0.251:5353"},
    {17 * 8 + 5, "VPN: IPsec SA established with peer 203.0.113.7"},
    {18 * 8 + 6, "USER: admin logged in from 192.168.1.44 (web)"},
    {19 * 8 + 6, "CALL: outgoing 0123456789 duration 00:03:12"},
    {20 * 8 + 6, "WAN: PPPoE session up, address 198.51.100.9"},
    {20 * 8 + 3, "WAN: line error, retraining"},
    {17 * 8 + 6, "VPN: keepalive"},
    {1 * 8 + 5, "kernel: eth0 link up"},
    {23 * 8 + 6, "daemon: ntp synchronised"},
}};

constexpr std::array<int, 3> kMixedSizes = {80, 200, 500};
// Must stay above any line size in use. LogLine cuts its padding from a filler twice this long,
// and a pad longer than the filler would make the subtraction there wrap round.
constexpr size_t kMaxLineSize = 1500;
constexpr std::array<const char*, 3> kWanModes = {"PPPoE", "DHCP", "Static"};

}  // namespace

SyslogLineMaker::SyslogLineMaker(int index, uint32_t seed, int size)
    : routerIndex(index), lineSize(size), random(seed * 7919u + static_cast<uint32_t>(index)) {
    // Plain remainders are used for the draws: the output of mt19937 is fixed by the standard,
    // while that of the library's distributions may differ between implementations.
    wanMode = kWanModes[random() % kWanModes.size()];
    // Styles of 50 to 99 are the models with an ADSL line.
    style = static_cast<int>(random() % 100);
    // Padding is cut from one random text, so that long lines cost no more to make.
    filler.resize(2 * kMaxLineSize);
    for (char& c : filler) c = static_cast<char>('a' + random() % 26);
}

std::string SyslogLineMaker::TimeStamp(std::time_t now, int64_t offsetSeconds) {
    const std::time_t shown = now + static_cast<std::time_t>(offsetSeconds);
    std::tm parts{};
    // Fills a struct of the caller's, where localtime would use one shared by all threads.
    localtime_r(&shown, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%b %e %H:%M:%S", &parts);
    return text;
}

std::string SyslogLineMaker::Head(int priority, const std::string& time) const {
    return "<" + std::to_string(priority) + ">" + time + " rtr" + std::to_string(routerIndex) + " ";
}

// Draws the kind, then a size if none is set, then the place in the filler. A fixed size skips the
// second draw, and a line without padding the third, which shifts what follows.
std::string SyslogLineMaker::LogLine(uint64_t sequence, const std::string& time) {
    const LineKind& kind = kKinds[random() % kKinds.size()];
    const int size = lineSize ? lineSize : kMixedSizes[random() % kMixedSizes.size()];
    std::string line = Head(kind.priority, time) + kind.message;
    const std::string tail = " #" + std::to_string(sequence);
    // The size is a lower bound: a longer message is sent whole, so that the sequence number at
    // its end survives.
    if (line.size() + tail.size() < static_cast<size_t>(size)) {
        // For size 80 with 60 characters of line and 4 of tail the pad is 16: one space and 15
        // letters, and 76 + 4 makes 80.
        const size_t pad = static_cast<size_t>(size) - line.size() - tail.size();
        line.push_back(' ');
        line.append(filler, random() % (filler.size() - pad), pad - 1);
    }
    return line + tail;
}

bool SyslogLineMaker::HasAdsl() const {
    return style >= 50;
}

StatusNumbers SyslogLineMaker::RandomStatus() {
    StatusNumbers numbers;
    // Each report adds 100 to 1099 packets to totals kept in the object, so these counters never
    // go back near 0 as those of StatusDrift do.
    txPackets += 100 + random() % 1000;
    rxPackets += 100 + random() % 1000;
    numbers.lanTx = txPackets;
    numbers.lanRx = rxPackets;
    numbers.wanTx = txPackets / 2;
    numbers.wanRx = rxPackets / 2;
    // Drawn in the order they always were, receive before send and attenuation before SNR,
    // so that a seed keeps its lines.
    numbers.wanRxRate = random() % 900;
    numbers.wanTxRate = random() % 900;
    numbers.upSpeed = 512 + style;
    numbers.downSpeed = 8000 + 10 * style;
    // Other routers skip these two draws and keep 0 in both fields; AdslStatus prints nothing for
    // them.
    if (HasAdsl()) {
        numbers.attenuation = static_cast<int>(10 + random() % 40);
        numbers.snrMargin = static_cast<int>(6 + random() % 20);
    }
    return numbers;
}

std::string SyslogLineMaker::GeneralStatus(const std::string& time,
                                           const StatusNumbers& numbers) const {
    // The index becomes one part of an IPv4 address, so it has to stay within 0 to 255.
    const std::string net = "10." + std::to_string(routerIndex) + ".0.";
    return Head(21 * 8 + 6, time) + "LAN_Status:[Tx=" + std::to_string(numbers.lanTx) +
           " Rx=" + std::to_string(numbers.lanRx) + " ] WAN_Status:[BBandMode=" + wanMode +
           " GW_IP=" + net + "1 BBandIp=" + net + "2 TxPkt=" + std::to_string(numbers.wanTx) +
           " TxRate=" + std::to_string(numbers.wanTxRate) +
           " RxPkt=" + std::to_string(numbers.wanRx) +
           " RxRate=" + std::to_string(numbers.wanRxRate) +
           " ] Model:[Style=" + std::to_string(style) + " ModelName=Talmo R-" +
           std::to_string(1000 + style) + "]";
}

std::string SyslogLineMaker::AdslStatus(const std::string& time,
                                        const StatusNumbers& numbers) const {
    // The test belongs here because StatusDrift fills in ADSL figures for every router, with a
    // line or without.
    if (!HasAdsl()) return {};
    return Head(21 * 8 + 6, time) +
           "ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=" + std::to_string(numbers.upSpeed) +
           " DownSpeed=" + std::to_string(numbers.downSpeed) +
           " SNR=" + std::to_string(numbers.snrMargin) +
           " Atten=" + std::to_string(numbers.attenuation) + " ]";
}
