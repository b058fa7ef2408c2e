// One datagram on its whole way to a log file and back: read as the monitor reads it (into an
// entry, and into the incoming queue's record, which must agree), written
// as the recorder writes it, read again as the viewer reads the file, and relayed.
//
// Input: a flags byte (bit 0: the sender is a trusted relay; the rest: where the viewer's
// scan is cut, in 128ths of the file), four address bytes and two port bytes for the relay, then
// the datagram.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CanonicalAddress.h"
#include "FuzzRequire.h"
#include "core/net/Ipv4Address.h"
#include "core/store/LogFileFormat.h"
#include "core/syslog/IncomingQueue.h"
#include "core/syslog/RelayPrefix.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/viewer/LineCheck.h"
#include "core/viewer/LogFields.h"
#include "core/viewer/LogLineCutting.h"
#include "core/viewer/ViewerLineScanner.h"
#include "core/viewer/ViewerTab.h"
#include "core/viewer/ViewerTabId.h"

namespace {

constexpr size_t kHeaderBytes = 7;
const std::string kSender = "192.168.1.1";
constexpr int kSenderPort = 514;

struct Input {
    bool trusted;
    size_t cut;
    std::string relayAddress;
    int32_t relayPort;
    std::string_view datagram;
};

Input ReadInput(const uint8_t* data, size_t size) {
    return {
        (data[0] & 1) != 0, size_t{data[0]} >> 1, FormatIpv4({data[1], data[2], data[3], data[4]}),
        data[5] << 8 | data[6],
        std::string_view(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes)};
}

int64_t Priority(const SyslogEntry& entry) {
    return int64_t{entry.facility} * 8 + entry.severity;
}

// What the monitor made of the datagram: printable text, a host without colons, and a router
// other than the sender only when a trusted relay named it properly.
void CheckEntry(const Input& input, const AcceptedDatagram& accepted) {
    const SyslogEntry& entry = accepted.entry;
    FUZZ_REQUIRE(accepted.lineOffset <= input.datagram.size());
    FUZZ_REQUIRE(entry.relayed == (HasRelayMarker(input.datagram) ? 1 : 0));
    for (char c : entry.text) FUZZ_REQUIRE(c >= 0x20 && c <= 0x7E);
    FUZZ_REQUIRE(entry.host.find(':') == std::string::npos);
    if (entry.address == kSender && entry.port == kSenderPort) return;
    FUZZ_REQUIRE(input.trusted && entry.relayed == 1);
    FUZZ_REQUIRE(IsCanonicalAddress(entry.address) && entry.port >= 0 && entry.port <= 65535);
}

// One line, its framing bytes only where they frame, one CR LF at its end.
void CheckFraming(std::string_view line) {
    int starts = 0, ends = 0;
    for (char c : line) {
        starts += c == kFieldStart;
        ends += c == kFieldEnd;
    }
    FUZZ_REQUIRE(starts == 4 && ends == 4);
    FUZZ_REQUIRE(line.size() >= 2 && line.ends_with("\r\n"));
    FUZZ_REQUIRE(line.find('\r') == line.size() - 2 && line.find('\n') == line.size() - 1);
}

std::string Blanked(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

// The viewer cuts the written bytes into exactly this line and finds the entry's fields.
void CheckFields(std::string_view file, const SyslogEntry& entry) {
    const size_t end = FindLineEnd(file, 0);
    FUZZ_REQUIRE(end == file.size() - 2);
    const std::optional<LogFields> fields = SplitLogFields(file.substr(0, end));
    FUZZ_REQUIRE(fields.has_value());
    FUZZ_REQUIRE((*fields)[0] == std::to_string(Priority(entry)));
    FUZZ_REQUIRE(ReadPriority((*fields)[0]) == Priority(entry));
    FUZZ_REQUIRE((*fields)[1] == Blanked(entry.time));
    FUZZ_REQUIRE((*fields)[2] == Blanked(entry.host));
    FUZZ_REQUIRE((*fields)[3] == entry.text);
}

// Two copies of the line, scanned in two calls cut at `cut` 128ths of them, give two rows in the
// entry's tab and in the tab of all entries (none for a priority no tab shows), at the lines'
// starts and with the line's check.
void CheckScan(const std::string& line, const SyslogEntry& entry, size_t cut) {
    const std::string file = line + line;
    const auto arena = ViewerRowArena::ForFile(file.size(), 1);
    FUZZ_REQUIRE(arena != nullptr);
    ViewerLineScanner scanner(*arena);
    const std::string_view bytes(file);
    const size_t first = scanner.ScanLines(bytes.substr(0, cut * (file.size() + 1) / 128), 0);
    const size_t second = scanner.ScanLines(bytes.substr(first), first);
    FUZZ_REQUIRE(first + second == file.size());

    const ViewerTabIndex rows = scanner.TakeRows();
    const int tab = ViewerTabOfPriority(Priority(entry));
    const uint16_t check = LineCheck(std::string_view(line).substr(0, line.size() - 2));
    const int allTab = static_cast<int>(ViewerTabId::AllEntries().Index());
    for (int t = 0; t < static_cast<int>(rows.size()); ++t) {
        const ViewerTabRows& tabRows = rows[t];
        const bool holds = t == tab || (t == allTab && tab >= 0);
        FUZZ_REQUIRE(tabRows.Count() == (holds ? 2u : 0u));
        if (!holds) continue;
        FUZZ_REQUIRE(tabRows.LineStart(0) == 0 && tabRows.LineStart(1) == line.size());
        FUZZ_REQUIRE(tabRows.Check(0) == check && tabRows.Check(1) == check);
    }
}

// The line relayed in front of a prefix naming a router reads, from a trusted relay, as
// that router's line with the same fields.
void CheckRelay(const Input& input, const AcceptedDatagram& accepted) {
    const std::string_view line = input.datagram.substr(accepted.lineOffset);
    const std::string relayed = BuildRelayDatagram(line, input.relayAddress, input.relayPort);
    const auto again = ReadSyslogDatagram(relayed, kSender, kSenderPort, true);
    FUZZ_REQUIRE(again.has_value());
    SyslogEntry expected = accepted.entry;
    expected.address = input.relayAddress;
    expected.port = input.relayPort;
    expected.relayed = 1;
    FUZZ_REQUIRE(again->entry == expected);
    FUZZ_REQUIRE(relayed.substr(again->lineOffset) == line);
}

// The line as the socket queues it, copied once into the incoming queue's record, reads as
// the entry.
void CheckQueued(const Input& input, const AcceptedDatagram& accepted) {
    DatagramLine line;
    FUZZ_REQUIRE(FindDatagramLine(input.datagram, kSender, kSenderPort, input.trusted, line));
    IncomingQueue queue;
    queue.Append(line, 0);
    SyslogEntryView queued;
    FUZZ_REQUIRE(queue.TakeEntry(queued, 0));
    FUZZ_REQUIRE(queued == SyslogEntryView(accepted.entry));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const Input input = ReadInput(data, size);
    const auto accepted = ReadSyslogDatagram(input.datagram, kSender, kSenderPort, input.trusted);
    if (!accepted) return 0;
    CheckEntry(input, *accepted);

    std::string line;
    AppendLogLine(line, accepted->entry);
    CheckFraming(line);
    CheckFields(line, accepted->entry);
    CheckScan(line, accepted->entry, input.cut);
    CheckRelay(input, *accepted);
    CheckQueued(input, *accepted);
    return 0;
}
