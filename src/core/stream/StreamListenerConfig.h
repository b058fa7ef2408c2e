#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/syslog/StreamAdmission.h"

// What the syslog stream listeners are to do, every value as the settings give it. A port of
// 0 leaves its listener closed; any other port must be 1-65535.
struct StreamListenerConfig {
    int tcpPort = 0;
    int tlsPort = 0;
    // PEM files of the TLS listener's certificate and its private key (RSA or EC, no
    // passphrase); both are needed for TLS. The certificate file may go on with the chain.
    std::string tlsCertFile = {};
    std::string tlsKeyFile = {};
    // When set, a TLS sender must show a certificate that one of this file's certificates
    // signed; when empty, none is asked for.
    std::string tlsCaFile = {};
    // Connections held at once, over both listeners.
    size_t maxConnections = StreamAdmission::kDefaultMost;
    // A connection that brings no whole line for this long is closed.
    int64_t idleMs = 5 * 60 * 1000;
    // A TLS connection whose handshake has not finished after this long is dropped.
    int64_t handshakeMs = 10 * 1000;
};
