#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/net/IpAddressLiteral.h"

// A pure conversion of text, which needs no WSAStartup.
bool IsIpAddressLiteral(const std::string& text) {
    IN6_ADDR address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), &address) == 1;
}
