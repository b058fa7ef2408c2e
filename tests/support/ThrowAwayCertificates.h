#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

// Self-signed certificates and their unencrypted keys, made by openssl for one test run:
// `<name>.crt` and `<name>.key` in `folder`.
class ThrowAwayCertificates {
  public:
    explicit ThrowAwayCertificates(QString folder) : folder(std::move(folder)) {}

    // `keyKind` is "rsa:2048" or "ec"; false when openssl failed.
    bool Make(const QString& name, const QString& keyKind) const {
        QStringList arguments{"req", "-x509", "-newkey", keyKind};
        if (keyKind == "ec")
            arguments << "-pkeyopt"
                      << "ec_paramgen_curve:prime256v1";
        arguments << "-nodes"
                  << "-days"
                  << "2"
                  << "-subj"
                  << "/CN=" + name << "-keyout" << Key(name) << "-out" << Certificate(name);
        QProcess openssl;
        openssl.start("openssl", arguments);
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    QString Certificate(const QString& name) const { return folder + '/' + name + ".crt"; }
    QString Key(const QString& name) const { return folder + '/' + name + ".key"; }

  private:
    QString folder;
};
