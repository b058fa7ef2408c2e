#include "forward/TlsFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>

#include "files/RegularFile.h"

namespace {

constexpr char kCaFileName[] = "ForwardCaFile";
constexpr char kCertFileName[] = "ForwardCertFile";
constexpr char kKeyFileName[] = "ForwardKeyFile";

constexpr uint8_t kDerSequence = 0x30;
constexpr uint8_t kDerBitString = 0x03;

ForwardProblem Problem(const char* valueName, const std::string& path, ForwardProblemKind kind) {
    return {.valueName = valueName, .value = path, .kind = kind};
}

// No certificate file comes near this size; a larger file is not read into memory.
constexpr size_t kLargestTlsFile = 1 << 20;

// The file's bytes; nothing when it is not a regular file that can be read, or is larger than
// any certificate file. A FIFO would block the reader for good.
std::optional<QByteArray> ReadWholeFile(const std::string& path) {
    FileReadResult file = ReadRegularFile(path, kLargestTlsFile);
    if (file.status != FileReadStatus::Read) return std::nullopt;
    return QByteArray::fromStdString(file.bytes);
}

// One DER element: its tag, its contents and what follows it.
struct DerElement {
    uint8_t tag = 0;
    QByteArrayView contents;
    QByteArrayView rest;
};

std::optional<DerElement> ReadDer(QByteArrayView bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto tag = static_cast<uint8_t>(bytes[0]);
    qsizetype length = static_cast<uint8_t>(bytes[1]);
    qsizetype start = 2;
    if (length >= 0x80) {
        // The long form: the low bits count the length's own bytes; keys need no more than 3.
        const qsizetype lengthBytes = length & 0x7f;
        if (lengthBytes == 0 || lengthBytes > 3 || bytes.size() < 2 + lengthBytes) {
            return std::nullopt;
        }
        length = 0;
        for (qsizetype i = 0; i < lengthBytes; ++i) {
            length = (length << 8) | static_cast<uint8_t>(bytes[2 + i]);
        }
        start += lengthBytes;
    }
    if (bytes.size() - start < length) return std::nullopt;
    return DerElement{tag, bytes.sliced(start, length), bytes.sliced(start + length)};
}

// The public value of a SubjectPublicKeyInfo, written as the private key writes it too: an
// RSA key's modulus and exponent, an EC key's point.
std::optional<QByteArrayView> PublicValue(QByteArrayView publicKeyInfo) {
    const std::optional<DerElement> info = ReadDer(publicKeyInfo);
    if (!info || info->tag != kDerSequence) return std::nullopt;
    const std::optional<DerElement> algorithm = ReadDer(info->contents);
    if (!algorithm || algorithm->tag != kDerSequence) return std::nullopt;
    const std::optional<DerElement> bits = ReadDer(algorithm->rest);
    if (!bits || bits->tag != kDerBitString || bits->contents.isEmpty()) return std::nullopt;
    const QByteArrayView value = bits->contents.sliced(1);  // after the count of unused bits
    const std::optional<DerElement> rsaKey = ReadDer(value);
    if (rsaKey && rsaKey->tag == kDerSequence && rsaKey->rest.isEmpty()) return rsaKey->contents;
    return value;
}

// Qt has no way to derive a private key's public half, but a private key's encoding holds
// its public value whole, byte for byte as the certificate's does.
bool KeyBelongsTo(const QSslKey& key, const QSslCertificate& certificate) {
    const QSslKey publicKey = certificate.publicKey();
    if (publicKey.algorithm() != key.algorithm()) return false;
    const QByteArray publicKeyInfo = publicKey.toDer();
    const std::optional<QByteArrayView> value = PublicValue(publicKeyInfo);
    return value && key.toDer().contains(*value);
}

QSslKey PrivateKeyFrom(const QByteArray& pem) {
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) return key;
    }
    return QSslKey();
}

std::variant<QList<QSslCertificate>, ForwardProblem> CertificatesIn(const char* valueName,
                                                                    const std::string& path) {
    const std::optional<QByteArray> pem = ReadWholeFile(path);
    if (!pem) return Problem(valueName, path, ForwardProblemKind::FileUnreadable);
    QList<QSslCertificate> certificates = QSslCertificate::fromData(*pem, QSsl::Pem);
    if (certificates.isEmpty()) return Problem(valueName, path, ForwardProblemKind::NoCertificate);
    return certificates;
}

std::optional<ForwardProblem> LoadClientIdentity(const ForwardConfig& config, TlsFiles& files) {
    if (config.certFile.empty() && config.keyFile.empty()) return std::nullopt;
    if (config.keyFile.empty()) {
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
