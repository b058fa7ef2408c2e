/*
 * Turns the stored settings into the listeners that may run, plus at most one problem to report.
 * The TCP port is settled first, because the TLS check compares its own port with the accepted
 * one. TLS values enter the config only after their last check, so a failure leaves TLS at port 0
 * without touching TCP. The file checks are forwarding's, and their findings are translated into
 * the listener's names and kinds.
 */
#include "core/listen/StreamListenConfig.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/forward/ForwardConfig.h"

namespace {

constexpr std::string_view kTcpPort = "TcpPort";
constexpr std::string_view kTlsPort = "TlsPort";
constexpr std::string_view kTlsCaFile = "TlsCaFile";
constexpr std::string_view kTlsCertFile = "TlsCertFile";
constexpr std::string_view kTlsKeyFile = "TlsKeyFile";

// Forwarding's name of each TLS file beside the listener's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kFileNames{{
    {"ForwardCaFile", kTlsCaFile},
    {"ForwardCertFile", kTlsCertFile},
    {"ForwardKeyFile", kTlsKeyFile},
}};

// A name not in the table passes through unchanged, which keeps the names CheckTls hands over
// itself, such as "TlsKeyFile". The result may be a view into `name`, so it must not outlive it.
std::string_view ListenerNameOf(std::string_view name) {
    for (const auto& [forwarding, listener] : kFileNames) {
        if (name == forwarding) return listener;
    }
    return name;
}

std::optional<StreamListenProblemKind> ListenerKindOf(ForwardProblemKind kind) {
    switch (kind) {
        case ForwardProblemKind::FileUnreadable:
            return StreamListenProblemKind::FileUnreadable;
        case ForwardProblemKind::CertificateAlone:
            return StreamListenProblemKind::CertificateAlone;
        case ForwardProblemKind::NoCertificate:
            return StreamListenProblemKind::NoCertificate;
        case ForwardProblemKind::NoKey:
            return StreamListenProblemKind::NoKey;
        // Kinds that no TLS file can have; they are listed rather than caught by a default, so
        // that a compiler can warn when a new kind is not handled.
        case ForwardProblemKind::Empty:
        case ForwardProblemKind::NotAHost:
        case ForwardProblemKind::NotAPort:
        case ForwardProblemKind::UnknownTransport:
        case ForwardProblemKind::UnknownFormat:
            break;
    }
    return std::nullopt;
}

StreamListenProblem PortProblem(std::string_view valueName, int32_t port,
                                StreamListenProblemKind kind) {
    return {std::string(valueName), std::to_string(port), kind};
}

// The TLS listener, into `check.config` when it can listen. Neither a certificate nor a key
// is no problem: TLS waits for them.
std::optional<StreamListenProblem> CheckTls(const SettingsValues& settings,
                                            StreamListenCheck& check) {
    // Port 0 means no TLS listener was asked for, so the files are not looked at. This comes
    // before the port check, which would have to judge the 0.
    if (settings.tlsPort == 0) return std::nullopt;
    if (!SettingsValues::IsStreamPort(settings.tlsPort)) {
        return PortProblem(kTlsPort, settings.tlsPort, StreamListenProblemKind::NotAPort);
    }
    // The config's TCP port is 0 when TCP is off or was refused, and the TLS port is not 0 here.
    // So only a TCP listener that will run can clash: with 6514 for both, TCP keeps it and TLS
    // stays off.
    if (settings.tlsPort == check.config.tcpPort) {
        return PortProblem(kTlsPort, settings.tlsPort, StreamListenProblemKind::SamePort);
    }
    if (settings.tlsCertFile.empty() && settings.tlsKeyFile.empty()) return std::nullopt;
    if (const std::optional<ForwardProblem> problem =
            CheckTlsFiles({kTlsCaFile, settings.tlsCaFile}, {kTlsCertFile, settings.tlsCertFile},
                          {kTlsKeyFile, settings.tlsKeyFile})) {
        return ListenerFileProblem(*problem);
    }
    // Reached only with every check passed; a port set earlier would announce a listener whose
    // files cannot serve.
    check.config.tlsPort = static_cast<uint16_t>(settings.tlsPort);
    check.config.certFile = settings.tlsCertFile;
    check.config.keyFile = settings.tlsKeyFile;
    check.config.caFile = settings.tlsCaFile;
    return std::nullopt;
}

}  // namespace

StreamListenCheck CheckStreamListenSettings(const SettingsValues& settings) {
    StreamListenCheck check;
    // Load and Setup let no other number be; a value set elsewhere gets the usual one.
    check.config.maxConnections =
        static_cast<size_t>(SettingsValues::IsMaxConnections(settings.maxConnections)
                                ? settings.maxConnections
                                : SettingsValues::kDefaultMaxConnections);
    std::optional<StreamListenProblem> tcpProblem;
    if (SettingsValues::IsStreamPort(settings.tcpPort)) {
        check.config.tcpPort = static_cast<uint16_t>(settings.tcpPort);
    } else {
        tcpProblem = PortProblem(kTcpPort, settings.tcpPort, StreamListenProblemKind::NotAPort);
    }
    // Must follow the TCP port's check, as CheckTls reads the port accepted there.
    std::optional<StreamListenProblem> tlsProblem = CheckTls(settings, check);
    // TCP's problem hides one of TLS, though both listeners stay off then. With TcpPort 70000 and
    // sound TLS values, the problem names TcpPort while the config still carries the TLS port.
    check.problem = tcpProblem ? std::move(tcpProblem) : std::move(tlsProblem);
    return check;
}

std::optional<StreamListenProblem> ListenerFileProblem(const ForwardProblem& problem) {
    const std::optional<StreamListenProblemKind> kind = ListenerKindOf(problem.kind);
    if (!kind) return std::nullopt;
    return StreamListenProblem{std::string(ListenerNameOf(problem.valueName)), problem.value,
                               *kind};
}
