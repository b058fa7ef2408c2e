#pragma once

#include <string_view>

// The order routers are listed in: dotted IPv4 addresses by their numbers, so that 127.0.0.5
// comes before 127.0.0.50 and 9.0.0.1 before 10.0.0.1; then IPv6 addresses by their numbers;
// any other text after all of them, in text order. A strict weak order, for sorting and for
// finding where a router goes.
bool RouterAddressBefore(std::string_view left, std::string_view right);
