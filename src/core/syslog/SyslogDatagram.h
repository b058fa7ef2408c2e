#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/syslog/RelayPrefix.h"
#include "core/syslog/SyslogLineParser.h"
#include "core/types/SyslogEntry.h"

// Longest syslog line the monitor takes.
constexpr size_t kMaxSyslogLine = 1500;
// Longest datagram it reads: a line of the longest kind behind the longest relay prefix, so
// that relaying never makes a line too long for the next monitor.
constexpr size_t kMaxSyslogDatagram = kMaxSyslogLine + kMaxRelayPrefix;

// One datagram's syslog line, found where it lies: nothing of it is copied yet, so that the
// incoming queue can copy its fields once, cleaned, into its own compact records. Its views
// point into the datagram and into itself, which is why it is neither copied nor moved; it
// can be used again for the next datagram.
struct DatagramLine {
    DatagramLine() = default;
    DatagramLine(const DatagramLine&) = delete;
    DatagramLine& operator=(const DatagramLine&) = delete;

    SyslogLineFields fields;
    std::string_view address;  // the router: the sender, or the one a trusted relay names
    int32_t port = 0;          // that router's UDP port
    int32_t relayed = 0;       // 1 when the datagram came through another monitor
    size_t lineOffset = 0;     // where the line starts, after any relay prefix
    RelayPrefix prefix;        // holds the address a trusted relay names
    std::string made;          // holds what a line of the newer layout needs (FindSyslogFields)
};

// A datagram that was accepted as a syslog line, as an entry of its own.
struct AcceptedDatagram {
    SyslogEntry entry;
    size_t lineOffset = 0;  // where the line starts, after any relay prefix
};

// True when the datagram is longer than the monitor takes: a line of more than `longestLine`
// bytes after any relay prefix, or more than that and the longest prefix in all. A datagram's
// line is at most kMaxSyslogLine; a stream's frames may be longer.
bool ExceedsSizeLimit(std::string_view datagram, size_t longestLine = kMaxSyslogLine);

// Finds the line of one received datagram. A relay prefix is always removed and marks the
// line as relayed, but the router it names is believed only when the datagram's sender is a
// trusted relay and the prefix names a router as a monitor writes it; otherwise anyone on the
// LAN could file lines under any router. False for a datagram that exceeds the size limit or
// holds no syslog line. `line` views `datagram` and `senderAddress` until it is used again.
bool FindDatagramLine(std::string_view datagram, std::string_view senderAddress, int senderPort,
                      bool senderIsTrustedRelay, DatagramLine& line,
                      size_t longestLine = kMaxSyslogLine);

// The same datagram read into an entry.
std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay);
