#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An IPv4 address as its four bytes in network order, first dotted part first.
using Ipv4Bytes = std::array<uint8_t, 4>;

// "%d.%d.%d.%d", the form every address is shown in.
std::string FormatIpv4(const Ipv4Bytes& address);

// Reads strict dotted decimal: four parts of 0 to 255, nothing before or after.
std::optional<Ipv4Bytes> ParseIpv4(std::string_view text);

// Reads the eight hex digits the kernel prints for an address in /proc/net: the address's
// 32 bits taken as a number in this machine's byte order.
std::optional<Ipv4Bytes> ParseKernelHexIpv4(std::string_view hex);

// True for 127.0.0.0/8.
bool IsLoopback(const Ipv4Bytes& address);
