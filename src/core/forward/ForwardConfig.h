#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SettingsStore;

// How lines travel to the central syslog server.
enum class ForwardTransport { Udp, Tcp, Tls };
// How each line is written for it.
enum class ForwardFormat { Rfc5424, Rfc3164 };

// The spool's bound when the settings give none.
inline constexpr uint64_t kDefaultSpoolMB = 256;

// Forwarding as it runs: every value checked.
struct ForwardConfig {
    bool enabled = false;
    std::string host = {};  // a host name or an address
    uint16_t port = 514;
    ForwardTransport transport = ForwardTransport::Udp;
    ForwardFormat format = ForwardFormat::Rfc5424;
    // TLS: certificates that may sign the server's; empty: the system's
    std::string caFile = {};
    std::string certFile = {};  // TLS: this monitor's certificate, with keyFile, or neither
    std::string keyFile = {};
    // The most the spool of waiting lines may hold on disk.
    uint64_t spoolLimitBytes = kDefaultSpoolMB << 20;

    bool operator==(const ForwardConfig&) const = default;
};

// What is wrong with one forwarding value.
enum class ForwardProblemKind {
    Empty,             // a value that forwarding needs is missing
    NotAHost,          // ForwardHost is neither a host name nor an address
    NotAPort,          // ForwardPort is not 1-65535
    UnknownTransport,  // ForwardTransport is not "udp", "tcp" or "tls"
    UnknownFormat,     // ForwardFormat is not "rfc5424" or "rfc3164"
    FileUnreadable,    // a file value names no readable regular file
    CertificateAlone,  // a certificate without its key, or a key without its certificate
    NoCertificate,     // a file value holds no certificate in PEM form (checked with Qt)
    NoKey,             // ForwardKeyFile holds no private key in PEM form, or one the
                       // certificate does not match (checked with Qt)
};

struct ForwardProblem {
    std::string valueName;  // as in the settings file: "ForwardHost", "ForwardPort", ...
    std::string value;      // the value as stored or entered, as text
    ForwardProblemKind kind = ForwardProblemKind::Empty;

    bool operator==(const ForwardProblem&) const = default;
};

// The configuration the settings give, or the first value that is wrong. With forwarding
// switched off nothing else is checked and the result is a config with enabled false. A port
// of 0 (absent) means the transport's usual port: 6514 for TLS, else 514. File values are
// looked at only for TLS.
struct ForwardSettingsCheck {
    std::optional<ForwardConfig> config = std::nullopt;
    std::optional<ForwardProblem> problem = std::nullopt;
};
ForwardSettingsCheck CheckForwardSettings(const SettingsStore& settings);

// One TLS file value of the settings: its name there, by which a problem names it, and the
// path it holds (empty: none).
struct TlsFileValue {
    std::string_view name;
    std::string path;
};

// The first of a part's TLS files that cannot serve, looked at before any is opened: a path
// that names no regular file this process may read (FileUnreadable), or a certificate without
// its key or a key without its certificate (CertificateAlone, naming the empty one). The CA
// file stands on its own; an empty path is not looked at.
std::optional<ForwardProblem> CheckTlsFiles(const TlsFileValue& caFile,
                                            const TlsFileValue& certFile,
                                            const TlsFileValue& keyFile);

// The usual port of a transport.
uint16_t DefaultForwardPort(ForwardTransport transport);

// The settings file's words for the choices, and back.
std::string_view TransportName(ForwardTransport transport);  // "udp", "tcp", "tls"
std::string_view FormatName(ForwardFormat format);           // "rfc5424", "rfc3164"
std::optional<ForwardTransport> TransportNamed(std::string_view name);
std::optional<ForwardFormat> FormatNamed(std::string_view name);
