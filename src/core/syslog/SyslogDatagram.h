#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "syslog/SyslogEntry.h"

// Largest datagram the monitor reads; anything longer is dropped whole.
constexpr size_t kMaxSyslogDatagram = 1500;

// A datagram that was accepted as a syslog line.
struct AcceptedDatagram {
    SyslogEntry entry;
    size_t lineOffset = 0;  // where the line starts, after any relay prefix
};

// Turns one received datagram into an entry. A relay prefix is always removed and marks the
// entry as relayed, but the router it names is believed only when the datagram's sender is
// a trusted relay; otherwise anyone on the LAN could file lines under any router. Returns
// nothing for a datagram that is too long or holds no syslog line.
std::optional<AcceptedDatagram> ReadSyslogDatagram(std::string_view datagram,
                                                   const std::string& senderAddress, int senderPort,
                                                   bool senderIsTrustedRelay);
