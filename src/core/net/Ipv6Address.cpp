#include "core/net/Ipv6Address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <cstring>

// Pure conversions of text; on Windows they need no WSAStartup.
std::optional<Ipv6Bytes> ParseIpv6(const std::string& text) {
    in6_addr address{};
    if (inet_pton(AF_INET6, text.c_str(), &address) != 1) return std::nullopt;
    Ipv6Bytes bytes{};
    std::memcpy(bytes.data(), &address, bytes.size());
    return bytes;
}

std::string FormatIpv6(const Ipv6Bytes& address) {
    in6_addr raw{};
    std::memcpy(&raw, address.data(), address.size());
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET6, &raw, text, sizeof text) == nullptr) return "";
    return text;
}
