/*
 * Exercises LoadTlsFiles with real certificate and key files in a temporary folder. initTestCase
 * makes three identities and two further files once, and the tests then name those files through a
 * ForwardConfig. The result is a variant: the success tests expect TlsFiles and look at its
 * authorities, certificate and key, while the table-driven test expects a ForwardProblem that
 * names the value at fault. The folder is shared, so what one test writes there stays for those
 * after it.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <variant>

#include "ThrowAwayCertificates.h"
#include "gui/forward/TlsFiles.h"

// Lets QVariant carry the enum, which addColumn and QFETCH need for the "kind" column.
Q_DECLARE_METATYPE(ForwardProblemKind)

class TlsFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Must stay below folder: members are initialised in declaration order, and folder.path() has
    // to name a created directory by now. Destruction runs the other way, so the folder goes last.
    ThrowAwayCertificates made{folder.path()};

    QString Path(const QString& name) const { return folder.path() + '/' + name; }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes. A lost certificate would therefore show
    // only later, as a wrong count of authorities.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A config naming files in the folder; an empty name stays an empty value.
    ForwardConfig Config(const QString& ca, const QString& cert, const QString& key) const {
        // Path("") would give the folder's own path with a slash, which is a set value; the loader
        // has to see an unset one.
        const auto value = [this](const QString& name) {
            return name.isEmpty() ? std::string() : Path(name).toStdString();
        };
        return {.enabled = true,
                .host = "127.0.0.1",
                .port = 6514,
                .transport = ForwardTransport::Tls,
                .caFile = value(ca),
                .certFile = value(cert),
                .keyFile = value(key)};
    }

  private slots:
    // Runs once before the tests. If a check fails here, Qt Test runs none of them, so no test
    // works on half-made files.
    void initTestCase() {
        QVERIFY(folder.isValid());
        QVERIFY(made.Make("alpha", "rsa:2048"));
        QVERIFY(made.Make("beta", "rsa:2048"));
        QVERIFY(made.Make("gamma", "ec"));
        // PEM blocks may follow one another in a file, so joining two certificates makes a bundle.
        // Alpha goes first, and the test of the bundle relies on that order.
        Write("two-authorities.pem",
              Read(made.Certificate("alpha")) + Read(made.Certificate("beta")));
        // Readable but without a PEM block, so it leads to NoCertificate and not to
        // FileUnreadable.
        Write("not-pem.pem", "certificate: yes\n");
    }

    void aCaFileWithTwoCertificatesAndAnRsaIdentityAreLoaded() {
        const auto loaded = LoadTlsFiles(Config("two-authorities.pem", "alpha.crt", "alpha.key"));
        QVERIFY(std::holds_alternative<TlsFiles>(loaded));
        const TlsFiles& files = std::get<TlsFiles>(loaded);
        // Has to come before authorities[1] is read: a mismatch leaves the test here, so the index
        // cannot run past the list.
        QCOMPARE(files.authorities.size(), 2);
        QCOMPARE(files.authorities[1].subjectInfo(QSslCertificate::CommonName),
                 QStringList{"beta"});
        QCOMPARE(files.certificate.subjectInfo(QSslCertificate::CommonName), QStringList{"alpha"});
        QCOMPARE(files.key.algorithm(), QSsl::Rsa);
        QCOMPARE(files.key.type(), QSsl::PrivateKey);
    }

    void anEcIdentityIsLoaded() {
        const auto loaded = LoadTlsFiles(Config("", "gamma.crt", "gamma.key"));
        QVERIFY(std::holds_alternative<TlsFiles>(loaded));
        // The config names no algorithm, so Ec can only come from the loaded key itself.
        QCOMPARE(std::get<TlsFiles>(loaded).key.algorithm(), QSsl::Ec);
    }

    // A key's file that others may use is a risk to say, not a reason to stop.
    void aKeyFileOpenToOthersIsToldAndStillServes() {
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        // One bit beyond the owner's is enough to raise the flag, be it the group's read or the
        // others' write.
        const std::pair<QFile::Permissions, bool> cases[] = {
            {owner, false}, {owner | QFile::ReadGroup, true}, {owner | QFile::WriteOther, true}};
        for (const auto& [permissions, open] : cases) {
            // QFile::copy does not overwrite, so the copy from the case before must go first. On
            // the first pass there is nothing to remove, and the false result is ignored.
            QFile::remove(Path("shared.key"));
            QVERIFY(QFile::copy(made.Key("alpha"), Path("shared.key")));
            QVERIFY(QFile::setPermissions(Path("shared.key"), permissions));
            const auto loaded = LoadTlsFiles(Config("", "alpha.crt", "shared.key"));
            QVERIFY(std::holds_alternative<TlsFiles>(loaded));
            QCOMPARE(std::get<TlsFiles>(loaded).keyOpenToOthers, open);
            QVERIFY(!std::get<TlsFiles>(loaded).key.isNull());
        }
    }

    // Without files the system's authorities serve and the monitor shows no certificate.
    void noFilesLeaveEverythingEmpty() {
        // Three empty values are a valid config, not a problem: the variant still holds TlsFiles.
        const auto loaded = LoadTlsFiles(Config("", "", ""));
        QVERIFY(std::holds_alternative<TlsFiles>(loaded));
        const TlsFiles& files = std::get<TlsFiles>(loaded);
        QVERIFY(files.authorities.isEmpty());
        QVERIFY(files.certificate.isNull());
        QVERIFY(files.key.isNull());
    }

    // Each row gives three file names, the config value to be blamed and the reason. An empty
    // certificate or key is a problem only when the other one is set.
    void theFirstValueThatCannotServeIsNamed_data() {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("valueName");
        QTest::addColumn<ForwardProblemKind>("kind");
        QTest::newRow("missing CA file") << "absent.pem"
                                         << ""
                                         << ""
                                         << "ForwardCaFile" << ForwardProblemKind::FileUnreadable;
        // The path ends in "/.", which exists but cannot be read as a file, and is reported like a
        // missing one.
        QTest::newRow("a folder as CA file")
            << "."
            << ""
            << ""
            << "ForwardCaFile" << ForwardProblemKind::FileUnreadable;
        QTest::newRow("CA file not PEM") << "not-pem.pem"
                                         << ""
                                         << ""
                                         << "ForwardCaFile" << ForwardProblemKind::NoCertificate;
        // Proper PEM, yet without a certificate block: being PEM is not enough.
        QTest::newRow("CA file holding only a key")
            << "alpha.key"
            << ""
            << ""
            << "ForwardCaFile" << ForwardProblemKind::NoCertificate;
        QTest::newRow("key named as certificate")
            << ""
            << "alpha.key"
            << "alpha.key"
            << "ForwardCertFile" << ForwardProblemKind::NoCertificate;
        QTest::newRow("certificate named as key") << ""
                                                  << "alpha.crt"
                                                  << "alpha.crt"
                                                  << "ForwardKeyFile" << ForwardProblemKind::NoKey;
        QTest::newRow("missing key file") << ""
                                          << "alpha.crt"
                                          << "absent.key"
                                          << "ForwardKeyFile" << ForwardProblemKind::FileUnreadable;
        // Same algorithm and length: only the public value tells them apart.
        QTest::newRow("another RSA certificate's key")
            << ""
            << "alpha.crt"
            << "beta.key"
            << "ForwardKeyFile" << ForwardProblemKind::NoKey;
        QTest::newRow("EC key for RSA certificate")
            << ""
            << "alpha.crt"
            << "gamma.key"
            << "ForwardKeyFile" << ForwardProblemKind::NoKey;
        QTest::newRow("RSA key for EC certificate")
            << ""
            << "gamma.crt"
            << "alpha.key"
            << "ForwardKeyFile" << ForwardProblemKind::NoKey;
        // The half that is missing gets named, so the value compared at the end of the test is an
        // empty string.
        QTest::newRow("certificate without key")
            << ""
            << "alpha.crt"
            << ""
            << "ForwardKeyFile" << ForwardProblemKind::CertificateAlone;
        QTest::newRow("key without certificate")
            << ""
            << ""
            << "alpha.key"
            << "ForwardCertFile" << ForwardProblemKind::CertificateAlone;
        // Two faults at once: the CA file holds no certificate, and beta's key does not fit
        // alpha's certificate. Only the CA file is reported.
        QTest::newRow("a bad CA file comes first")
            << "not-pem.pem"
            << "alpha.crt"
            << "beta.key"
            << "ForwardCaFile" << ForwardProblemKind::NoCertificate;
    }

    void theFirstValueThatCannotServeIsNamed() {
        QFETCH(QString, ca);
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, valueName);
        QFETCH(ForwardProblemKind, kind);
        const ForwardConfig config = Config(ca, cert, key);
        const auto loaded = LoadTlsFiles(config);
        QVERIFY(std::holds_alternative<ForwardProblem>(loaded));
        const ForwardProblem& problem = std::get<ForwardProblem>(loaded);
        QCOMPARE(problem.valueName, valueName.toStdString());
        QVERIFY(problem.kind == kind);
        // Picks the config value that belongs to the expected name. For "absent.pem" that is the
        // full path in the folder, so the problem must carry the value as configured, not a
        // shortened name.
        const std::string& named = valueName == "ForwardCaFile"     ? config.caFile
                                   : valueName == "ForwardCertFile" ? config.certFile
                                                                    : config.keyFile;
        QCOMPARE(problem.value, named);
    }
};

// Supplies main(). The .moc include after it brings the meta-object code that a Q_OBJECT class in
// a .cpp file needs to link.
QTEST_MAIN(TlsFilesTest)
#include "TlsFilesTest.moc"
