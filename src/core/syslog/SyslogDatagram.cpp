#include "core/syslog/SyslogDatagram.h"

#include "core/syslog/SyslogLineParser.h"

namespace {

// Where the line starts: after the relay prefix's ']', or at the start.
size_t LineOffset(std::string_view datagram) {
    if (!HasRelayMarker(datagram)) return 0;
    const size_t close = datagram.find(']');
    return close == std::string_view::npos ? 0 : close + 1;
}

}  // namespace

bool ExceedsSizeLimit(std::string_view datagram) {
    return datagram.size() > kMaxSyslogDatagram ||
           datagram.size() - LineOffset(datagram) > kMaxSyslogLine;
}

std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay) {
    if (ExceedsSizeLimit(datagram)) return std::nullopt;

    AcceptedDatagram accepted;
    SyslogEntry& entry = accepted.entry;
    entry.address = senderAddress;
    entry.port = senderPort;

    if (HasRelayMarker(datagram)) {
        entry.relayed = 1;
        RelayPrefix prefix = ParseRelayPrefix(datagram);
        accepted.lineOffset = prefix.length;
        if (prefix.namesRouter && senderIsTrustedRelay) {
            entry.address = std::move(prefix.address);
            entry.port = prefix.port;
        }
    }
    if (!ParseSyslogLine(datagram.substr(accepted.lineOffset), entry)) return std::nullopt;
    return accepted;
}
