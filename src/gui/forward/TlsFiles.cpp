/*
 * Turns the PEM files named in the forwarding settings into Qt certificates and a key. The CA file
 * is read first, then the client certificate and key as a pair, and the first value that cannot
 * serve ends the work. Each step hands its problem up unchanged, so the caller gets either a
 * complete set or one problem, never a half-filled set.
 */
#include "gui/forward/TlsFiles.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/OpenToOthers.h"
#include "core/files/RegularFile.h"
#include "core/forward/PrivateKeyMatch.h"

namespace {

constexpr char kCaFileName[] = "ForwardCaFile";
constexpr char kCertFileName[] = "ForwardCertFile";
constexpr char kKeyFileName[] = "ForwardKeyFile";

ForwardProblem Problem(const char* valueName, const std::string& path, ForwardProblemKind kind) {
    return {.valueName = valueName, .value = path, .kind = kind};
}

// No certificate file comes near this size; a larger file is not read into memory.
constexpr size_t kLargestTlsFile = 1 << 20;

// The file's bytes; nothing when it is not a regular file that can be read, or is larger than
// any certificate file. A FIFO would block the reader for good.
std::optional<QByteArray> ReadWholeFile(const std::string& path) {
    FileReadResult file = ReadRegularFile(path, kLargestTlsFile);
    // A file over the limit of 1 << 20 = 1,048,576 bytes ends here too, and is told as
    // FileUnreadable like a missing one.
    if (file.status != FileReadStatus::Read) return std::nullopt;
    return QByteArray::fromStdString(file.bytes);
}

// Borrows the bytes without copying them, so the array must outlive the view.
std::string_view BytesOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The certificate's public value is in the key's encoding.
bool KeyBelongsTo(const QSslKey& key, const QSslCertificate& certificate) {
    const QSslKey publicKey = certificate.publicKey();
    if (publicKey.algorithm() != key.algorithm()) return false;
    // Both encodings are kept in named variables because the views passed on below point into
    // them.
    const QByteArray publicKeyInfo = publicKey.toDer();
    const QByteArray privateKey = key.toDer();
    return PrivateKeyMatches(BytesOf(publicKeyInfo), BytesOf(privateKey));
}

// Qt has to be told the algorithm beforehand, and a wrong one gives a null key. An EC key
// therefore fails the first round and loads in the second; a null key comes back when neither
// fits.
QSslKey PrivateKeyFrom(const QByteArray& pem) {
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) return key;
    }
    return QSslKey();
}

// A list returned from here has at least one certificate, which the call to first() further down
// relies on.
std::variant<QList<QSslCertificate>, ForwardProblem> CertificatesIn(const char* valueName,
                                                                    const std::string& path) {
    const std::optional<QByteArray> pem = ReadWholeFile(path);
    if (!pem) return Problem(valueName, path, ForwardProblemKind::FileUnreadable);
    QList<QSslCertificate> certificates = QSslCertificate::fromData(*pem, QSsl::Pem);
    if (certificates.isEmpty()) return Problem(valueName, path, ForwardProblemKind::NoCertificate);
    return certificates;
}

// A returned value means failure; nothing means success, also when neither file is named. The
// three fields of `files` are set only after every check has passed.
std::optional<ForwardProblem> LoadClientIdentity(const ForwardConfig& config, TlsFiles& files) {
    if (config.certFile.empty() && config.keyFile.empty()) return std::nullopt;
    if (config.keyFile.empty()) {
        // The problem names the missing value, not the given one: a certificate without a key is
        // told as ForwardKeyFile with an empty path.
        return Problem(kKeyFileName, config.keyFile, ForwardProblemKind::CertificateAlone);
    }
    if (config.certFile.empty()) {
        return Problem(kCertFileName, config.certFile, ForwardProblemKind::CertificateAlone);
    }
    auto certificates = CertificatesIn(kCertFileName, config.certFile);
    if (auto* problem = std::get_if<ForwardProblem>(&certificates)) return *problem;
    const std::optional<QByteArray> keyPem = ReadWholeFile(config.keyFile);
    if (!keyPem) return Problem(kKeyFileName, config.keyFile, ForwardProblemKind::FileUnreadable);
    // The first certificate in the file is the monitor's own.
    const QSslCertificate certificate = std::get<QList<QSslCertificate>>(certificates).first();
    const QSslKey key = PrivateKeyFrom(*keyPem);
    if (key.isNull() || !KeyBelongsTo(key, certificate)) {
        return Problem(kKeyFileName, config.keyFile, ForwardProblemKind::NoKey);
    }
    files.certificate = certificate;
    files.key = key;
    files.keyOpenToOthers = OpenToOthers(config.keyFile);
    return std::nullopt;
}

}  // namespace

std::variant<TlsFiles, ForwardProblem> LoadTlsFiles(const ForwardConfig& config) {
    TlsFiles files;
    if (!config.caFile.empty()) {
        auto authorities = CertificatesIn(kCaFileName, config.caFile);
        if (auto* problem = std::get_if<ForwardProblem>(&authorities)) return *problem;
        files.authorities = std::get<QList<QSslCertificate>>(std::move(authorities));
    }
    if (std::optional<ForwardProblem> problem = LoadClientIdentity(config, files)) return *problem;
    return files;
}
