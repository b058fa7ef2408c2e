/*
 * Tries the system's parser for IPv4, then IPv6, into one buffer large enough for either.
 */
#include <arpa/inet.h>
#include <netinet/in.h>

#include "core/net/IpAddressLiteral.h"

bool IsIpAddressLiteral(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), &address) == 1;
}
