#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// A central syslog server for tests: the system's rsyslogd, run in the foreground on
// 127.0.0.1 with a configuration of its own in a temporary folder. It listens for UDP, plain
// TCP and TLS on ports picked when it first starts (kept across restarts) and writes every
// message it takes to one file, one line each, whose fields Lines() gives back. It loads no
// local input, so the machine's own log socket is never read.
class RsyslogServer {
  public:
    // Whether the TLS listener asks each client for a certificate signed by the test CA.
    enum class ClientAuth { Anonymous, Certificate };

    // One message as the server filed it.
    struct Row {
        QString host;     // HOSTNAME
        int pri = -1;     // PRI
        QString appName;  // APP-NAME (RFC 3164: the tag without its colon)
        QString msg;      // MSG
    };

    // A throw-away CA with a server certificate for 127.0.0.1 / localhost and a client
    // certificate, made with openssl; each file is PEM.
    class Certificates {
      public:
        QString caFile, serverCertFile, serverKeyFile, clientCertFile, clientKeyFile;

        // Makes them all in `folder`; false with `error` set when openssl fails.
        bool Make(const QString& folder, QString& error) {
            caFile = folder + "/ca.pem";
            serverCertFile = folder + "/server.pem";
            serverKeyFile = folder + "/server.key";
            clientCertFile = folder + "/client.pem";
            clientKeyFile = folder + "/client.key";
            const QString caKey = folder + "/ca.key";
            const QString extensions = folder + "/extensions.cnf";
            QFile file(extensions);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write("[server]\n"
                           "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                           "extendedKeyUsage=serverAuth\n"
                           "[client]\n"
                           "extendedKeyUsage=clientAuth\n") < 0) {
                error = "cannot write " + extensions;
                return false;
            }
            file.close();
            // EC keys: quick to make, so each test can have its own CA.
            const QStringList newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                        "-nodes"};
            return OpenSsl(QStringList{"req", "-x509", "-days", "2", "-subj", "/CN=Test CA",
                                       "-keyout", caKey, "-out", caFile} +
                               newKey,
                           error) &&
                   Issue(folder, "server", "/CN=localhost", newKey, caKey, extensions, error) &&
                   Issue(folder, "client", "/CN=monitor", newKey, caKey, extensions, error);
        }

      private:
        // A key and a certificate signed by the CA, named `name`.pem / `name`.key.
        bool Issue(const QString& folder, const QString& name, const QString& subject,
                   const QStringList& newKey, const QString& caKey, const QString& extensions,
                   QString& error) {
            const QString request = folder + "/" + name + ".csr";
            return OpenSsl(QStringList{"req", "-subj", subject, "-keyout",
                                       folder + "/" + name + ".key", "-out", request} +
                               newKey,
                           error) &&
                   OpenSsl({"x509", "-req", "-days", "2", "-in", request, "-CA", caFile, "-CAkey",
                            caKey, "-set_serial", name == "server" ? "2" : "3", "-extfile",
                            extensions, "-extensions", name, "-out", folder + "/" + name + ".pem"},
                           error);
        }

        static bool OpenSsl(const QStringList& arguments, QString& error) {
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start("openssl", arguments);
            if (openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
                openssl.exitCode() == 0) {
                return true;
            }
            error = "openssl " + arguments.join(' ') + " failed: " + openssl.errorString() + "\n" +
                    QString::fromLocal8Bit(openssl.readAll());
            return false;
        }
    };

    explicit RsyslogServer(ClientAuth clientAuth = ClientAuth::Anonymous)
        : clientAuth(clientAuth) {}

    ~RsyslogServer() { Stop(); }

    RsyslogServer(const RsyslogServer&) = delete;
    RsyslogServer& operator=(const RsyslogServer&) = delete;

    // The path of rsyslogd, or empty when it is not installed.
    static QString Executable() {
        return QStandardPaths::findExecutable("rsyslogd", {"/usr/sbin", "/sbin", "/usr/bin"});
    }

    // Starts rsyslogd and returns once all three ports take messages. The first start makes
    // the certificates and picks the ports; later ones reuse both. False with Error() set.
    bool Start() {
        if (process.state() != QProcess::NotRunning) return true;
        if (!folder.isValid()) return Fail("no temporary folder");
        if (Executable().isEmpty()) return Fail("rsyslogd is not installed");
        if (certificates.caFile.isEmpty() && !certificates.Make(folder.path(), error)) {
            return false;
        }
        if (udpPort == 0 && !PickPorts()) return Fail("no free ports on 127.0.0.1");
        if (!WriteConfig()) return Fail("cannot write " + ConfigPath());
        process.setProcessChannelMode(QProcess::MergedChannels);
        // To a file, not a pipe: nobody reads a pipe while a test waits, and a full one would
        // stop the server.
        process.setStandardOutputFile(folder.filePath("rsyslogd.out"), QIODevice::Append);
        process.start(Executable(),
                      {"-n", "-f", ConfigPath(), "-i", folder.filePath("rsyslogd.pid")});
        if (!process.waitForStarted(10000)) return Fail("rsyslogd did not start");
        const QDeadlineTimer deadline(10000);
        while (!Listening()) {
            if (process.state() == QProcess::NotRunning) return Fail("rsyslogd ended");
            if (deadline.hasExpired()) {
                Stop();
                return Fail("rsyslogd did not open its ports");
            }
            QTest::qWait(20);
        }
        return true;
    }

    // Ends rsyslogd as a service manager does (SIGTERM), which writes out what it holds.
    void Stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool Restart() {
        Stop();
        return Start();
    }

    bool Running() const { return process.state() == QProcess::Running; }

    quint16 UdpPort() const { return udpPort; }
    quint16 TcpPort() const { return tcpPort; }
    quint16 TlsPort() const { return tlsPort; }
    const Certificates& Certs() const { return certificates; }

    // Why the last start failed, with what rsyslogd said.
    QString Error() const { return error; }

    // Everything filed so far, in the order the server wrote it.
    QList<Row> Lines() const {
        QFile file(folder.filePath("messages"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QList<Row> rows;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() < 5) continue;  // the end of the file, or a line half written
            Row row{QString::fromUtf8(fields[1]), fields[2].toInt(), QString::fromUtf8(fields[3]),
                    QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() +
                                               fields[2].size() + fields[3].size() + 4))};
            // RFC 3164 has no field separator after the tag: the server keeps the blank
            // that followed it at the start of MSG.
            if (fields[0] == "0" && row.msg.startsWith(' ')) row.msg.remove(0, 1);
            rows.append(row);
        }
        return rows;
    }

    // Waits, taking events, until at least `count` messages are filed.
    bool WaitForLines(int count, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (Lines().size() < count) {
            if (deadline.hasExpired()) return false;
            QTest::qWait(50);
        }
        return true;
    }

    // What rsyslogd wrote to its output and its own messages, for failure reports.
    QString Output() const {
        QFile out(folder.filePath("rsyslogd.out"));
        QFile own(folder.filePath("rsyslogd.log"));
        QString text;
        if (out.open(QIODevice::ReadOnly)) text += QString::fromLocal8Bit(out.readAll());
        if (own.open(QIODevice::ReadOnly)) text += QString::fromLocal8Bit(own.readAll());
        return text;
    }

  private:
    bool Fail(const QString& why) {
        error = why + "\n" + Output();
        return false;
    }

    QString ConfigPath() const { return folder.filePath("rsyslog.conf"); }

    // Three ports free at the same moment, so that they also differ from each other.
    bool PickPorts() {
        QUdpSocket udp;
        QTcpServer tcp;
        QTcpServer tls;
        if (!udp.bind(QHostAddress::LocalHost, 0) || !tcp.listen(QHostAddress::LocalHost, 0) ||
            !tls.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        udpPort = udp.localPort();
        tcpPort = tcp.serverPort();
        tlsPort = tls.serverPort();
        return true;
    }

    bool WriteConfig() const {
        const QString auth = clientAuth == ClientAuth::Certificate ? "x509/certvalid" : "anon";
        // Messages from the daemon itself go to a file of their own, never among the rows.
        const QString config = QString(R"(global(workDirectory="%1")
module(load="imudp")
module(load="imtcp")
input(type="imudp" address="127.0.0.1" port="%2" rcvbufSize="16m")
input(type="imtcp" address="127.0.0.1" port="%3")
input(type="imtcp" address="127.0.0.1" port="%4" streamDriver.name="gtls"
      streamDriver.mode="1" streamDriver.authMode="%5" streamDriver.CAFile="%6"
      streamDriver.CertFile="%7" streamDriver.KeyFile="%8")
template(name="rows" type="string"
         string="%protocol-version%\t%hostname%\t%pri%\t%app-name%\t%msg%\n")
if $inputname == "rsyslogd" then {
    action(type="omfile" file="%1/rsyslogd.log")
    stop
}
action(type="omfile" file="%1/messages" template="rows")
)")
                                   .arg(folder.path())
                                   .arg(udpPort)
                                   .arg(tcpPort)
                                   .arg(tlsPort)
                                   .arg(auth, certificates.caFile, certificates.serverCertFile,
                                        certificates.serverKeyFile);
        QFile file(ConfigPath());
        return file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) > 0;
    }

    // True once the kernel's tables show all three ports bound on 127.0.0.1 (TCP listening).
    bool Listening() const {
        return Bound("/proc/net/udp", udpPort, "07") && Bound("/proc/net/tcp", tcpPort, "0A") &&
               Bound("/proc/net/tcp", tlsPort, "0A");
    }

    static bool Bound(const QString& table, quint16 port, const QByteArray& state) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray local =
            "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields[1] == local && fields[3] == state) return true;
        }
        return false;
    }

    ClientAuth clientAuth;
    QTemporaryDir folder;
    Certificates certificates;
    QProcess process;
    quint16 udpPort = 0;
    quint16 tcpPort = 0;
    quint16 tlsPort = 0;
    QString error;
};
