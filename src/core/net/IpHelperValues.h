#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/net/Ipv4Address.h"

// The values Windows' IP Helper gives, in the forms the local information and net state pages
// show. Pure, so that they are checked on every platform.

// The page's state number (TcpState.h) for a MIB_TCP_STATE: 1 closed ... 12 delete TCB, which
// Windows numbers as the page does. 0 for any other number.
int TcpStateFromWindows(uint32_t mibState);

// A table's port: a DWORD whose low 16 bits hold the port in network byte order.
uint16_t PortFromNetworkOrder(uint32_t tablePort);

// A table's address: a DWORD holding the address in network byte order, that is, its bytes in
// memory are the dotted parts in turn.
Ipv4Bytes Ipv4FromNetworkOrder(uint32_t tableAddress);

// The dotted mask of a prefix length of 0 to 32; "0.0.0.0", the text of no mask, for any
// longer one.
std::string MaskFromPrefixLength(unsigned prefixLength);

// An adapter's physical address as the page shows it; zeros when it is not six bytes long
// (none, or a tunnel's eight).
std::string MacTextFromBytes(std::span<const uint8_t> bytes);

// A lease time as the C library's time_t; nothing outside the years the page can show.
std::optional<std::chrono::sys_seconds> LeaseTimeFromTimeT(int64_t time);
