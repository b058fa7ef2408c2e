/*
 * Turns the stored forwarding settings into a ForwardConfig, or names the first value that cannot
 * be used. CheckForwardSettings() goes through host, port, transport, format and, for TLS, the
 * files, filling the config as each one passes and returning at the first failure. Two tables of
 * words translate the transport and format choices in both directions. The file checks look at the
 * disk, so their result holds only for the moment of the call.
 */
#include "core/forward/ForwardConfig.h"

#include <algorithm>
#include <array>

#include "core/files/PathKind.h"
#include "core/files/ReadableFile.h"
#include "core/net/IpAddressLiteral.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr size_t kLongestHostName = 253;
constexpr size_t kLongestLabel = 63;

// Read in both directions: ChoiceNamed() goes from word to value, NameOf() from value to word. The
// first entry is also what NameOf() falls back to.
constexpr std::array<std::pair<ForwardTransport, std::string_view>, 3> kTransportNames{{
    {ForwardTransport::Udp, "udp"},
    {ForwardTransport::Tcp, "tcp"},
    {ForwardTransport::Tls, "tls"},
}};
constexpr std::array<std::pair<ForwardFormat, std::string_view>, 2> kFormatNames{{
    {ForwardFormat::Rfc5424, "rfc5424"},
    {ForwardFormat::Rfc3164, "rfc3164"},
}};

// Folds ASCII letters only, whatever the locale: 'A' is 65, and 65 + 32 is 'a'. Texts of different
// length are never equal, so "UDP" matches "udp" but "udp " with a blank does not.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

template <typename Choice, size_t Count>
std::optional<Choice> ChoiceNamed(
    const std::array<std::pair<Choice, std::string_view>, Count>& names, std::string_view name) {
    for (const auto& [choice, word] : names) {
        if (SameIgnoringCase(word, name)) return choice;
    }
    return std::nullopt;
}

template <typename Choice, size_t Count>
std::string_view NameOf(const std::array<std::pair<Choice, std::string_view>, Count>& names,
                        Choice choice) {
    for (const auto& [candidate, word] : names) {
        if (candidate == choice) return word;
    }
    // Reached only by a value that is missing from the table, such as a new enumerator without an
    // entry.
    return names.front().second;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True for an empty text as well; IsDnsName() asks only about a label that IsLabel() has already
// found not to be empty.
bool IsDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLabel(std::string_view label) {
    if (label.empty() || label.size() > kLongestLabel) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::ranges::all_of(label, [](char c) { return IsLetterOrDigit(c) || c == '-'; });
}

// A name of labels. A last label of digits only is no name: "192.168.1.300" is a mistyped
// address, and the resolver would read a short one such as "10.1" as an address too.
bool IsDnsName(std::string_view name) {
    // Declared outside the loop because the last label is tested after it. An empty label fails,
    // so "a..b" and a name with a trailing dot such as "host." are both refused.
    std::string_view label;
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        label = name.substr(start,
                            dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!IsLabel(label)) return false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return !IsDigits(label);
}

bool IsHost(const std::string& host) {
    // The length limit comes first and holds for address literals too.
    if (host.size() > kLongestHostName) return false;
    return IsIpAddressLiteral(host) || IsDnsName(host);
}

bool IsReadableFile(const std::string& path) {
    // The kind is looked at first, so that a directory or a device is never tried for reading.
    return KindOfPath(path) == PathKind::RegularFile && CanRead(path);
}

ForwardSettingsCheck Problem(std::string_view valueName, std::string value,
                             ForwardProblemKind kind) {
    return {std::nullopt, ForwardProblem{std::string(valueName), std::move(value), kind}};
}

// The problem with one TLS file value, if any. `partner` is the value that must be set
// together with this one, null when there is none.
std::optional<ForwardProblem> FileProblem(const TlsFileValue& file, const TlsFileValue* partner) {
    if (file.path.empty()) {
        // An empty path is a problem only when its partner is set, and the problem then carries
        // the name of the empty value, the one the user has to fill in.
        if (partner && !partner->path.empty()) {
            return ForwardProblem{std::string(file.name), "", ForwardProblemKind::CertificateAlone};
        }
        return std::nullopt;
    }
    if (!IsReadableFile(file.path)) {
        return ForwardProblem{std::string(file.name), file.path,
                              ForwardProblemKind::FileUnreadable};
    }
    return std::nullopt;
}

}  // namespace

ForwardSettingsCheck CheckForwardSettings(const SettingsStore& settings) {
    ForwardConfig config;
    if (settings.forward == 0) return {config, std::nullopt};
    config.enabled = true;
    // Megabytes to bytes: 256 << 20 is 268435456.
    config.spoolLimitBytes =
        (settings.forwardSpoolMB == 0 ? kDefaultSpoolMB : settings.forwardSpoolMB) << 20;

    if (settings.forwardHost.empty()) {
        return Problem("ForwardHost", "", ForwardProblemKind::Empty);
    }
    if (!IsHost(settings.forwardHost)) {
        return Problem("ForwardHost", settings.forwardHost, ForwardProblemKind::NotAHost);
    }
    config.host = settings.forwardHost;

    // Checked before the cast to 16 bits below, which would turn 65536 into 0. A port of 0 passes
    // here and is replaced once the transport is known, since the usual port depends on it.
    if (settings.forwardPort < 0 || settings.forwardPort > 65535) {
        return Problem("ForwardPort", std::to_string(settings.forwardPort),
                       ForwardProblemKind::NotAPort);
    }

    if (settings.forwardTransport.empty()) {
        return Problem("ForwardTransport", "", ForwardProblemKind::Empty);
    }
    const std::optional<ForwardTransport> transport = TransportNamed(settings.forwardTransport);
    if (!transport) {
        return Problem("ForwardTransport", settings.forwardTransport,
                       ForwardProblemKind::UnknownTransport);
    }
    config.transport = *transport;
    config.port = settings.forwardPort == 0 ? DefaultForwardPort(*transport)
                                            : static_cast<uint16_t>(settings.forwardPort);

    if (settings.forwardFormat.empty()) {
        return Problem("ForwardFormat", "", ForwardProblemKind::Empty);
    }
    const std::optional<ForwardFormat> format = FormatNamed(settings.forwardFormat);
    if (!format) {
        return Problem("ForwardFormat", settings.forwardFormat, ForwardProblemKind::UnknownFormat);
    }
    config.format = *format;

    // Files matter only to TLS: a transport switched back to UDP keeps them in the settings
    // without being held to them.
    if (config.transport != ForwardTransport::Tls) return {config, std::nullopt};
    if (std::optional<ForwardProblem> problem =
            CheckTlsFiles({"ForwardCaFile", settings.forwardCaFile},
                          {"ForwardCertFile", settings.forwardCertFile},
                          {"ForwardKeyFile", settings.forwardKeyFile})) {
        return {std::nullopt, std::move(problem)};
    }
    // Set only for TLS. With UDP or TCP the paths stay empty in the config, so two configs that
    // differ only in stored file paths compare equal.
    config.caFile = settings.forwardCaFile;
    config.certFile = settings.forwardCertFile;
    config.keyFile = settings.forwardKeyFile;
    return {config, std::nullopt};
}

std::optional<ForwardProblem> CheckTlsFiles(const TlsFileValue& caFile,
                                            const TlsFileValue& certFile,
                                            const TlsFileValue& keyFile) {
    // All three values are checked before the loop starts; their order decides which problem is
    // reported. A readable certificate without a key passes its own check and is reported by the
    // key's, under the key's name. An unreadable certificate without a key is reported as
    // FileUnreadable, because the certificate comes first.
    for (std::optional<ForwardProblem> problem :
         {FileProblem(caFile, nullptr), FileProblem(certFile, &keyFile),
          FileProblem(keyFile, &certFile)}) {
        if (problem) return problem;
    }
    return std::nullopt;
}

uint16_t DefaultForwardPort(ForwardTransport transport) {
    return transport == ForwardTransport::Tls ? 6514 : 514;
}

std::string_view TransportName(ForwardTransport transport) {
    return NameOf(kTransportNames, transport);
}

std::string_view FormatName(ForwardFormat format) {
    return NameOf(kFormatNames, format);
}

std::optional<ForwardTransport> TransportNamed(std::string_view name) {
    return ChoiceNamed(kTransportNames, name);
}

std::optional<ForwardFormat> FormatNamed(std::string_view name) {
    return ChoiceNamed(kFormatNames, name);
}
