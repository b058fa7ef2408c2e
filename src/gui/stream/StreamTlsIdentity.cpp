#include "gui/stream/StreamTlsIdentity.h"

#include "core/files/RegularFile.h"
#include "core/forward/ForwardConfig.h"
#include "gui/forward/TlsFiles.h"

namespace {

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

std::variant<StreamTlsIdentity, StreamListenProblem> LoadStreamTlsIdentity(
    const StreamListenConfig& config) {
    // The forwarder's reader checks the same three files, and tells their problems.
    auto loaded = LoadTlsFiles(
        {.caFile = config.caFile, .certFile = config.certFile, .keyFile = config.keyFile});
    const StreamListenProblem noCertificate{"TlsCertFile", config.certFile,
                                            StreamListenProblemKind::NoCertificate};
    if (const auto* problem = std::get_if<ForwardProblem>(&loaded)) {
        return ListenerFileProblem(*problem).value_or(noCertificate);
    }
    const TlsFiles& files = std::get<TlsFiles>(loaded);
    // A client may show none; a listener must.
    if (files.certificate.isNull()) return noCertificate;
    return StreamTlsIdentity{ServerConfiguration(files, config.certFile), files.keyOpenToOthers};
}
