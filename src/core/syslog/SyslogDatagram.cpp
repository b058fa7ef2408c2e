/*
 * Measures a datagram, strips its relay prefix, settles which router it is filed under and has
 * FindSyslogFields locate the fields. FindDatagramLine leaves views in the caller's DatagramLine;
 * ReadSyslogDatagram goes on to copy them into an entry.
 */
#include "core/syslog/SyslogDatagram.h"

namespace {

// Where the line starts: after the relay prefix's ']', or at the start.
size_t LineOffset(std::string_view datagram) {
    if (!HasRelayMarker(datagram)) return 0;
    const size_t close = datagram.find(']');
    return close == std::string_view::npos ? 0 : close + 1;
}

}  // namespace

bool ExceedsSizeLimit(std::string_view datagram, size_t longestLine) {
    // The first test bounds the whole, prefix included, the second the line alone: with a limit of
    // 1500, a datagram of 1501 bytes without a relay prefix passes the first and fails the second.
    return datagram.size() > longestLine + kMaxRelayPrefix ||
           datagram.size() - LineOffset(datagram) > longestLine;
}

bool FindDatagramLine(std::string_view datagram, std::string_view senderAddress, int senderPort,
                      bool senderIsTrustedRelay, DatagramLine& line, size_t longestLine) {
    if (ExceedsSizeLimit(datagram, longestLine)) return false;
    line.address = senderAddress;
    line.port = senderPort;
    // The same DatagramLine may be used again, so the last datagram's relay values must go.
    line.relayed = 0;
    line.lineOffset = 0;
    if (HasRelayMarker(datagram)) {
        line.relayed = 1;
        line.prefix = ParseRelayPrefix(datagram);
        line.lineOffset = line.prefix.length;
        if (line.prefix.namesRouter && senderIsTrustedRelay) {
            line.address = line.prefix.address;
            line.port = line.prefix.port;
        }
    }
    return FindSyslogFields(datagram.substr(line.lineOffset), line.fields, line.made);
}

std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay) {
    DatagramLine line;
    if (!FindDatagramLine(datagram, senderAddress, senderPort, senderIsTrustedRelay, line)) {
        return std::nullopt;
    }
    AcceptedDatagram accepted;
    accepted.lineOffset = line.lineOffset;
    SyslogEntry& entry = accepted.entry;
    // Copied, since the views may point into the local line, which ends with this call.
    entry.address.assign(line.address);
    entry.port = line.port;
    entry.relayed = line.relayed;
    FillEntryFields(line.fields, entry);
    return accepted;
}
