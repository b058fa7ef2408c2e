#pragma once

#include <cstdint>
#include <string>

#include "core/net/Ipv6Address.h"

// Who is at the far end of a syslog stream, as a batch records a sender.
struct StreamSender {
    bool ipv6 = false;
    uint32_t ipv4 = 0;       // host byte order; only without `ipv6`
    Ipv6Bytes address = {};  // only with `ipv6`
    uint16_t port = 0;
    std::string text = {};  // dotted IPv4 or the one IPv6 text: who the sender counts as
};

// The sender a dual-stack socket names by an IPv6 address: an IPv4 peer comes IPv4-mapped
// and is an IPv4 sender, so that it is filed as the router its UDP lines are filed under.
StreamSender StreamSenderFrom(const Ipv6Bytes& address, uint16_t port);
