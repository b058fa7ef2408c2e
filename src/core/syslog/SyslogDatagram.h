#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/syslog/RelayPrefix.h"
#include "core/types/SyslogEntry.h"

// Longest syslog line the monitor takes.
constexpr size_t kMaxSyslogLine = 1500;
// Longest datagram it reads: a line of the longest kind behind the longest relay prefix, so
// that relaying never makes a line too long for the next monitor.
constexpr size_t kMaxSyslogDatagram = kMaxSyslogLine + kMaxRelayPrefix;

// A datagram that was accepted as a syslog line.
struct AcceptedDatagram {
    SyslogEntry entry;
    size_t lineOffset = 0;  // where the line starts, after any relay prefix
};

// True when the datagram is longer than the monitor takes: more than kMaxSyslogDatagram
// bytes, or a line of more than kMaxSyslogLine bytes after any relay prefix.
bool ExceedsSizeLimit(std::string_view datagram);

// Turns one received datagram into an entry. A relay prefix is always removed and marks the
// entry as relayed, but the router it names is believed only when the datagram's sender is
// a trusted relay and the prefix names a router as a monitor writes it; otherwise anyone on
// the LAN could file lines under any router. Returns nothing for a datagram that exceeds the
// size limit or holds no syslog line.
std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay);
