#pragma once

#include <QSslConfiguration>
#include <variant>

#include "core/listen/StreamListenConfig.h"

// What the TLS listener shows its senders and asks of them.
struct StreamTlsIdentity {
    // Its certificate (with the chain the file goes on with) and key; with a CA file, a
    // sender's certificate is required and checked against that file's certificates alone.
    QSslConfiguration configuration;
    bool keyOpenToOthers = false;
};

// Reads the listener's certificate, key and CA files, or tells the first that cannot serve,
// named by the listener's settings ("TlsCertFile").
std::variant<StreamTlsIdentity, StreamListenProblem> LoadStreamTlsIdentity(
    const StreamListenConfig& config);
