#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/settings/SettingsValues.h"

struct ForwardProblem;

// The listeners for syslog over TCP and TLS as they run: every value checked.
struct StreamListenConfig {
    uint16_t tcpPort = 0;  // 0: no TCP listener
    uint16_t tlsPort = 0;  // 0: no TLS listener
    // TLS, set only while it listens: the listener's certificate and its key, and the CAs
    // that must have signed a client's certificate (empty: none is asked for).
    std::string certFile = {};
    std::string keyFile = {};
    std::string caFile = {};
    // Over both listeners together.
    size_t maxConnections = SettingsValues::kDefaultMaxConnections;

    // With a CA file, a client that shows no certificate of those CAs is refused.
    bool ClientCertificateRequired() const { return !caFile.empty(); }
    bool operator==(const StreamListenConfig&) const = default;
};

// What is wrong with one listener value.
enum class StreamListenProblemKind {
    NotAPort,          // TcpPort or TlsPort is neither 0 nor a port number
    SamePort,          // TlsPort is the TCP listener's port too
    FileUnreadable,    // a TLS file value names no readable regular file
    CertificateAlone,  // a certificate without its key, or a key without its certificate
    NoCertificate,     // a TLS file value holds no certificate in PEM form (checked with Qt)
    NoKey,             // TlsKeyFile holds no private key in PEM form that matches the
                       // certificate (checked with Qt)
};

struct StreamListenProblem {
    std::string valueName;  // as in the settings file: "TcpPort", "TlsCertFile", ...
    std::string value;      // the value as stored or entered, as text
    StreamListenProblemKind kind = StreamListenProblemKind::NotAPort;

    bool operator==(const StreamListenProblem&) const = default;
};

// The listeners the settings give. Each stands on its own: a value that keeps one off leaves
// the other listening, so that a TLS file gone missing costs the routers on TCP nothing. A
// listener kept off has the port 0 in `config`; `problem` is the first value that cannot
// serve, in the order TcpPort, TlsPort, TlsCaFile, TlsCertFile, TlsKeyFile. The TCP port may
// be the UDP syslog port (another protocol), not the TLS port. The TLS files are looked at
// only while TLS has a port, as forwarding looks at its files only for TLS.
struct StreamListenCheck {
    StreamListenConfig config = {};
    std::optional<StreamListenProblem> problem = std::nullopt;
};
StreamListenCheck CheckStreamListenSettings(const SettingsValues& settings);

// The listener's TLS files are checked and read as forwarding's are, and so are named by
// forwarding's values ("ForwardCertFile"); this names the listener's instead ("TlsCertFile").
// Nothing when the problem is none that a file has.
std::optional<StreamListenProblem> ListenerFileProblem(const ForwardProblem& problem);
