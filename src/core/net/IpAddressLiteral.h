#pragma once

#include <string>

// Whether the text is an IPv4 address in dotted form or an IPv6 address, exactly as the system's
// own address parser reads them (no port, brackets or zone).
bool IsIpAddressLiteral(const std::string& text);
