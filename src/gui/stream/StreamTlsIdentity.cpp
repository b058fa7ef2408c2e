#include "gui/stream/StreamTlsIdentity.h"

#include <string_view>

#include "core/files/RegularFile.h"
#include "gui/forward/TlsFiles.h"

namespace {

using File = StreamTlsProblem::File;
using Fault = StreamTlsProblem::Fault;

// The forwarder's reader checks the same three files; its problems name them by their
// forwarding settings.
File FileNamedBy(std::string_view valueName) {
    if (valueName == "ForwardCaFile") return File::Authorities;
    if (valueName == "ForwardKeyFile") return File::Key;
    return File::Certificate;
}

Fault FaultOf(ForwardProblemKind kind) {
    switch (kind) {
        case ForwardProblemKind::FileUnreadable:
            return Fault::Unreadable;
        case ForwardProblemKind::NoCertificate:
            return Fault::NoCertificate;
        case ForwardProblemKind::NoKey:
            return Fault::NoKey;
        default:
            return Fault::NotNamed;
    }
}

std::string PathOf(File file, const StreamListenerConfig& config) {
    switch (file) {
        case File::Certificate:
            return config.tlsCertFile;
        case File::Key:
            return config.tlsKeyFile;
        case File::Authorities:
            break;
    }
    return config.tlsCaFile;
}

// The certificate the key matched, followed by the rest of its file: the chain up to the CA
// that senders know.
QList<QSslCertificate> ChainOf(const QSslCertificate& certificate, const std::string& path) {
    constexpr size_t kLargestChainFile = 1 << 20;
    const FileReadResult file = ReadRegularFile(path, kLargestChainFile);
    QList<QSslCertificate> chain;
    if (file.status == FileReadStatus::Read) {
        chain = QSslCertificate::fromData(QByteArray::fromStdString(file.bytes), QSsl::Pem);
    }
    // The file changed since it was checked: the checked certificate alone.
    if (chain.isEmpty() || chain.first() != certificate) return {certificate};
    return chain;
}

QSslConfiguration ServerConfiguration(const TlsFiles& files, const std::string& certFile) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setLocalCertificateChain(ChainOf(files.certificate, certFile));
    configuration.setPrivateKey(files.key);
    if (files.authorities.isEmpty()) {
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        configuration.setCaCertificates(files.authorities);
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    return configuration;
}

}  // namespace

std::variant<StreamTlsIdentity, StreamTlsProblem> LoadStreamTlsIdentity(
    const StreamListenerConfig& config) {
    if (config.tlsCertFile.empty()) return StreamTlsProblem{File::Certificate, "", Fault::NotNamed};
    if (config.tlsKeyFile.empty()) return StreamTlsProblem{File::Key, "", Fault::NotNamed};
    const ForwardConfig files{
        .caFile = config.tlsCaFile, .certFile = config.tlsCertFile, .keyFile = config.tlsKeyFile};
    auto loaded = LoadTlsFiles(files);
    if (const auto* problem = std::get_if<ForwardProblem>(&loaded)) {
        const File file = FileNamedBy(problem->valueName);
        return StreamTlsProblem{file, PathOf(file, config), FaultOf(problem->kind)};
    }
    const TlsFiles& tls = std::get<TlsFiles>(loaded);
    return StreamTlsIdentity{ServerConfiguration(tls, config.tlsCertFile), tls.keyOpenToOthers};
}
