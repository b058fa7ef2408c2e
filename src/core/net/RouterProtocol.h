#pragma once

#include <cstddef>
#include <cstdint>

// The UDP port on which the routers listen for both check and discovery requests.
constexpr uint16_t kRouterPort = 56415;

// Receive buffer of the check and discovery sockets; a longer datagram is cut to this size.
constexpr size_t kRouterDatagramLimit = 1000;
