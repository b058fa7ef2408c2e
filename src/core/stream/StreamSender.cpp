/*
 * Splits peers into two kinds: a mapped address yields an IPv4 number with dotted text, any other
 * the IPv6 address with its own text.
 */
#include "core/stream/StreamSender.h"

#include "core/syslog/DatagramBatch.h"

StreamSender StreamSenderFrom(const Ipv6Bytes& address, uint16_t port) {
    if (const std::optional<uint32_t> ipv4 = MappedIpv4(address)) {
        return {.ipv4 = *ipv4, .port = port, .text = DottedIpv4(*ipv4)};
    }
    return {.ipv6 = true, .address = address, .port = port, .text = FormatIpv6(address)};
}
