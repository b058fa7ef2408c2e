#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <variant>

#include "core/forward/ForwardConfig.h"

// What a TLS connection to the central server needs from the files the settings name.
struct TlsFiles {
    QList<QSslCertificate> authorities;  // empty: the system's certificates are used
    QSslCertificate certificate;         // null when the monitor shows no certificate
    QSslKey key;                         // null exactly when the certificate is
    bool keyOpenToOthers = false;        // the key's file lets others have it: still used
};

// Reads the CA certificates, the client certificate and its private key (all PEM, the key
// RSA or EC without a passphrase), or tells the first value that cannot serve:
// FileUnreadable, NoCertificate, NoKey (also for a key that is not the certificate's), or
// CertificateAlone when only one of the certificate and the key is named. Each problem
// carries the settings name of the value and the path.
std::variant<TlsFiles, ForwardProblem> LoadTlsFiles(const ForwardConfig& config);
