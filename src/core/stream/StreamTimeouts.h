#pragma once

#include <cstdint>

// How long a syslog stream may go without bringing a whole line before it is closed, and how
// long a TLS handshake may take before the connection is dropped.
struct StreamTimeouts {
    int64_t idleMs = 5 * 60 * 1000;
    int64_t handshakeMs = 10 * 1000;
};
