#include "syslog/SyslogDatagram.h"

#include "syslog/RelayPrefix.h"
#include "syslog/SyslogLineParser.h"

std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay) {
    if (datagram.size() > kMaxSyslogDatagram) return std::nullopt;

    AcceptedDatagram accepted;
    SyslogEntry& entry = accepted.entry;
    entry.address = senderAddress;
    entry.port = senderPort;

    if (HasRelayMarker(datagram)) {
        entry.relayed = 1;
        RelayPrefix prefix = ParseRelayPrefix(datagram);
        accepted.lineOffset = prefix.length;
        if (prefix.wellFormed && senderIsTrustedRelay) {
            entry.address = std::move(prefix.address);
            entry.port = prefix.port;
        }
    }
    if (!ParseSyslogLine(datagram.substr(accepted.lineOffset), entry)) return std::nullopt;
    return accepted;
}
